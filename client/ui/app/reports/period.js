// The periods a report covers, as calendar dates YYYY-MM-DD (weeks run Monday
// to Sunday), and the bars a period is split into: days, weeks or months.

export const PERIODS = ['thisWeek', 'lastWeek', 'thisMonth', 'lastMonth', 'thisYear', 'range'];
// The server answers at most this many days.
export const MAX_DAYS = 366;

const parse = (iso) => new Date(Date.UTC(+iso.slice(0, 4), +iso.slice(5, 7) - 1, +iso.slice(8, 10)));
const write = (d) => d.toISOString().slice(0, 10);

export function addDays(iso, n) {
  const d = parse(iso);
  d.setUTCDate(d.getUTCDate() + n);
  return write(d);
}

export const daysBetween = (from, to) => Math.round((parse(to) - parse(from)) / 86400000);
export const isDate = (v) => typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v) && write(parse(v)) === v;

export function mondayOf(iso) {
  return addDays(iso, -((parse(iso).getUTCDay() + 6) % 7));
}

const monthStart = (iso) => `${iso.slice(0, 7)}-01`;
const monthEnd = (iso) => addDays(monthStart(addDays(monthStart(iso), 32)), -1);

// { from, to } of a choice on `today`; a chosen range is kept inside MAX_DAYS
// and put the right way round; null when it is not two dates.
export function periodDates(choice, today, range = {}) {
  switch (choice) {
    case 'thisWeek':
      return { from: mondayOf(today), to: addDays(mondayOf(today), 6) };
    case 'lastWeek':
      return { from: addDays(mondayOf(today), -7), to: addDays(mondayOf(today), -1) };
    case 'thisMonth':
      return { from: monthStart(today), to: monthEnd(today) };
    case 'lastMonth': {
      const last = addDays(monthStart(today), -1);
      return { from: monthStart(last), to: last };
    }
    case 'thisYear':
      return { from: `${today.slice(0, 4)}-01-01`, to: `${today.slice(0, 4)}-12-31` };
    default: {
      if (!isDate(range.from) || !isDate(range.to)) return null;
      const [from, to] = range.from <= range.to ? [range.from, range.to] : [range.to, range.from];
      return { from, to: daysBetween(from, to) >= MAX_DAYS ? addDays(from, MAX_DAYS - 1) : to };
    }
  }
}

// 'day' up to a fortnight, 'week' up to a quarter, else 'month'.
export function stepOf({ from, to }) {
  const days = daysBetween(from, to) + 1;
  return days <= 14 ? 'day' : days <= 92 ? 'week' : 'month';
}

export function bucketOf(iso, step) {
  return step === 'day' ? iso : step === 'week' ? mondayOf(iso) : monthStart(iso);
}

// Every bar's start date from `from` to `to`, empty ones included.
export function buckets({ from, to }, step) {
  const out = [];
  for (let b = bucketOf(from, step); b <= to; ) {
    out.push(b);
    b = step === 'day' ? addDays(b, 1) : step === 'week' ? addDays(b, 7) : monthStart(addDays(b, 32));
  }
  return out;
}
