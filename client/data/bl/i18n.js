// Reaches the translation module only through its globals, so the data layer
// also runs (untranslated) where that module is not loaded, as in unit tests.

export function trMsg(message) {
  return globalThis.trMsg ? globalThis.trMsg(message) : message;
}

export function T(text, values) {
  if (globalThis.T) return globalThis.T(text, values);
  return text.replace(/\{(\w+)\}/g, (hole, name) =>
    values && name in values ? String(values[name]) : hole,
  );
}
