// Fills `{name}` holes with values; holes without a value stay as written.

const HOLE = /\{(\w+)\}/g;

export function fillHoles(text, values) {
  if (!values) return text;
  return text.replace(HOLE, (hole, name) => {
    const v = Object.prototype.hasOwnProperty.call(values, name) ? values[name] : undefined;
    return v === undefined || v === null ? hole : String(v);
  });
}
