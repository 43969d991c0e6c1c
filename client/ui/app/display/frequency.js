// A job's frequency in words: its full name wherever a job is shown, and the
// bare count of weeks of the due list and the Schedule's rows.

const WEEK_NAMES = /* i18n */ Object.freeze({
  1: 'Weekly',
  2: 'Fortnightly',
  4: '4-weekly',
  6: '6-weekly',
  8: '8-weekly',
  12: '12-weekly',
  24: '24-weekly',
  26: '6-monthly',
  48: '48-weekly',
  52: 'Annual',
});

// Weekdays are numbered 1 (Monday) to 7 (Sunday); wd3 counts from Sunday as 0.
export const dayShort = (n) => wd3(n % 7);

export const weeksName = (n) => (WEEK_NAMES[n] ? T(WEEK_NAMES[n]) : T('{n}-weekly', { n }));

// Five or more weekdays mean any day.
function daysText(job) {
  if (job.freq_any) return '';
  const days = job.freq_days;
  if (!days.length || days.length >= 5) return '';
  return days.map(dayShort).join('/');
}

export function freqWeeks(job) {
  const n = job?.frequency_weeks;
  if (!job || job.is_oneoff || !n) return T('One-off');
  return Tn(n, '{n} week', '{n} weeks');
}

export function freqLabel(job) {
  if (job.is_oneoff) return T('One-off');
  if (!job.frequency_weeks) return '—';
  const parts = [weeksName(job.frequency_weeks)];
  if (Array.isArray(job.freq_days)) {
    const days = daysText(job);
    if (days) parts.push(days);
    if (job.freq_week_of_month) parts.push(T('Week {n}', { n: job.freq_week_of_month }));
  } else if (job.schedule_weekday) {
    parts.push(dayShort(job.schedule_weekday));
  }
  return parts.join(' · ');
}
