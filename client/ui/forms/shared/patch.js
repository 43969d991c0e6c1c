// Changes become small patches of the fields that changed, so offline edits
// from two devices merge field by field on the server.

export const STATUSES = /* i18n */ ['Active', 'Quote', 'On Hold', 'Suspended', 'InActive'];

const empty = (v) => v === undefined || v === null || v === '';
const norm = (v) => (empty(v) ? null : v);

// Lists compare by their whole serialised form (order matters); everything
// else strictly, so the number 4 and the text "4" differ.
export function same(a, b) {
  if (Array.isArray(a) || Array.isArray(b)) return JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
  return a === b;
}

// Only the keys of `next` count; a field emptied by the user is sent as null.
export function patchOf(stored, next) {
  const patch = {};
  for (const [key, value] of Object.entries(next)) {
    const now = norm(value);
    if (!same(norm(stored?.[key]), now)) patch[key] = now;
  }
  return patch;
}

// A new record carries no empty fields.
export function strip(values) {
  return Object.fromEntries(Object.entries(values).filter(([, v]) => !empty(v)));
}

export function poundsToPence(text) {
  const amount = parseAmt(text);
  return Number.isNaN(amount) ? NaN : Math.round(amount * 100);
}

export const isEmptyPatch = (patch) => Object.keys(patch).length === 0;
