// Dates, durations and frequencies as every screen writes them.

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

function readDay(iso) {
  const m = DAY.exec(String(iso).slice(0, 10));
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(y, mo - 1, d);
  if (date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return [y, mo, d];
}

// fmtLongDate counts months from 0, fmtNumDate from 1.
export function fmtDay(iso) {
  const day = iso ? readDay(iso) : null;
  return day ? fmtLongDate(day[0], day[1] - 1, day[2], true) : '—';
}

export function ukdate(iso) {
  if (!iso) return '—';
  const parts = String(iso).slice(0, 10).split('-');
  if (parts.length !== 3) return String(iso);
  const [y, m, d] = parts.map(Number);
  return fmtNumDate(y, m, d);
}

// Whole minutes as "1h 35m"; the letters are the same in every language.
export function fmtDur(minutes) {
  const total = Math.max(0, Math.round(Number(minutes) || 0));
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (!h) return `${m}m`;
  return m ? `${h}h ${m}m` : `${h}h`;
}

export function freqWeeks(job) {
  const n = job?.frequency_weeks;
  if (!job || job.is_oneoff || !n) return T('One-off');
  return Tn(n, '{n} week', '{n} weeks');
}

export function fullAddr(line, town) {
  return [line, town].filter(Boolean).join(', ');
}

// A customer summary's address and town, then " · " and the postcode when there is one.
export function addressLine(info) {
  return [fullAddr(info?.addr, info?.town), info?.postcode].filter(Boolean).join(' · ');
}
