// Dates and durations as every screen writes them, and the one reader of a
// YYYY-MM-DD day.

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

// The first ten characters of a stored day or time: the day, as text.
export const dayOf = (value) => String(value ?? '').slice(0, 10);

// A YYYY-MM-DD day as numbers [year, month 1-12, day], or null when it is no
// day of the calendar.
export function dayParts(iso) {
  const m = DAY.exec(dayOf(iso));
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(y, mo - 1, d);
  if (date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return [y, mo, d];
}

// fmtLongDate counts months from 0, fmtNumDate from 1.
export function fmtDay(iso) {
  const day = iso ? dayParts(iso) : null;
  return day ? fmtLongDate(day[0], day[1] - 1, day[2], true) : '—';
}

export function ukdate(iso) {
  if (!iso) return '—';
  const day = dayParts(iso);
  return day ? fmtNumDate(...day) : String(iso);
}

// Whole minutes as "1h 35m"; the letters are the same in every language.
export function fmtDur(minutes) {
  const total = Math.max(0, Math.round(Number(minutes) || 0));
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (!h) return `${m}m`;
  return m ? `${h}h ${m}m` : `${h}h`;
}

export function fullAddr(line, town) {
  return [line, town].filter(Boolean).join(', ');
}

// A customer summary's address and town, then " · " and the postcode when there is one.
export function addressLine(info) {
  return [fullAddr(info?.addr, info?.town), info?.postcode].filter(Boolean).join(' · ');
}
