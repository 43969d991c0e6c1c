// Reading a typed date in the order the chosen language writes it. The order
// is taken from the language's own date formatter, so the box reads back
// exactly what it shows.

const two = (n) => String(n).padStart(2, '0');

// 'dmy', 'mdy' or 'ymd', as `fmtNumDate` lays a date out.
export function orderOf(fmtNumDate) {
  const sample = fmtNumDate(3333, 11, 22);
  return ['d', 'm', 'y']
    .map((part) => [part, sample.indexOf({ d: '22', m: '11', y: '3333' }[part])])
    .sort((a, b) => a[1] - b[1])
    .map(([part]) => part)
    .join('');
}

// Digits typed without separators (a phone's number pad has none), cut in the
// language's order: 16122026 or 161226.
function unbroken(s, order) {
  const widths = { d: 2, m: 2, y: s.length - 4 };
  let at = 0;
  return [...order].map((part) => {
    const piece = s.slice(at, at + widths[part]);
    at += widths[part];
    return piece;
  });
}

// A typed day as YYYY-MM-DD, '' for empty text, or null when the text names no
// day of the calendar. Any of . / - or a space separates the parts, or none; a
// two-digit year is in this century; a year written first is always read as
// year, month, day.
export function readDay(text, order) {
  const s = String(text ?? '').trim();
  if (!s) return '';
  const parts = /^\d{6}$|^\d{8}$/.test(s) ? unbroken(s, order) : s.split(/[./\-\s]+/);
  if (parts.length !== 3 || parts.some((p) => !/^\d{1,4}$/.test(p))) return null;
  const at = parts[0].length === 4 ? 'ymd' : order;
  const pick = (part) => Number(parts[at.indexOf(part)]);
  let y = pick('y');
  if (String(parts[at.indexOf('y')]).length <= 2) y += 2000;
  const m = pick('m');
  const d = pick('d');
  if (y < 1000 || y > 9999) return null;
  const date = new Date(y, m - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return null;
  return `${y}-${two(m)}-${two(d)}`;
}
