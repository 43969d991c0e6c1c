// The next-due rules: where a job's next visit falls after a visit done or not
// done. The server applies the same rules and its answer is the one that
// counts; devices use these to show the result the moment a tick is made.
// Dates are local calendar dates written YYYY-MM-DD; a job is a job's fields.

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// The dates written with a four-digit year, the only ones the records hold.
const FIRST_DATE = '0000-01-01';
const LAST_DATE = '9999-12-31';

const pad = (n, width) => String(n).padStart(width, '0');

// The local calendar date of a moment, as YYYY-MM-DD. Read from the local
// fields: an old time zone's offset in seconds would shift a moment moved by
// whole minutes into the day before.
export function localISO(moment) {
  return `${pad(moment.getFullYear(), 4)}-${pad(moment.getMonth() + 1, 2)}-${pad(moment.getDate(), 2)}`;
}

// Local midnight of a YYYY-MM-DD date; null for text that is not a real date.
export function parseISO(text) {
  const m = ISO_DATE.exec(typeof text === 'string' ? text : '');
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]) - 1, Number(m[3])];
  const day = new Date(2000, 0, 1);
  day.setFullYear(y, mo, d);
  // 2025-02-30 would roll over into March: not a date anyone meant
  if (day.getFullYear() !== y || day.getMonth() !== mo || day.getDate() !== d) return null;
  return day;
}

// The date `weeks` times seven calendar days after `base`. Counted in calendar
// days of local time, so a summer-time change in between never makes a week
// six or eight days long. Kept inside the four-digit years, as the server
// does. Null for an unreadable base or a fractional count.
export function addWeeksISO(base, weeks) {
  const day = parseISO(base);
  if (!day || !Number.isInteger(weeks)) return null;
  day.setDate(day.getDate() + weeks * 7);
  // beyond the range a Date can hold, or past either end of the four-digit years
  if (Number.isNaN(day.getTime())) return weeks < 0 ? FIRST_DATE : LAST_DATE;
  if (day.getFullYear() > 9999) return LAST_DATE;
  if (day.getFullYear() < 0) return FIRST_DATE;
  return localISO(day);
}

// The job's frequency in weeks; null for a one-off job or one without a frequency.
export function freq(job) {
  if (!job || job.is_oneoff === true) return null;
  const weeks = job.frequency_weeks;
  return Number.isInteger(weeks) && weeks !== 0 ? weeks : null;
}

// The next due date after a visit done on `date`.
export function complete(job, date) {
  const weeks = freq(job);
  return weeks === null ? null : addWeeksISO(date, weeks);
}

// The next due date after a visit not done on `date`: counted from the work day
// exactly as for a visit done. `currentNext` is passed by every caller but
// does not move the result.
export function skip(job, currentNext, date) {
  return complete(job, date);
}
