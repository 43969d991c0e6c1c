// The orders names are listed in: the device's text collation, with runs of
// digits compared by their value where people expect "2" before "10".

const natural = new Intl.Collator(undefined, { numeric: true });
const plain = new Intl.Collator();

export const naturalCompare = (a, b) => natural.compare(a ?? '', b ?? '');
export const textCompare = (a, b) => plain.compare(a ?? '', b ?? '');

// A missing number sorts after every present one.
export function missingLast(a, b) {
  const ha = typeof a === 'number';
  const hb = typeof b === 'number';
  if (ha && hb) return a - b;
  return ha ? -1 : hb ? 1 : 0;
}
