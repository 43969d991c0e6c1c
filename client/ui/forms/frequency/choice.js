// The Frequency choice a job form holds: made from a job's fields, turned back
// into them, compared, and read from the dialog's boxes.

export const NEW_JOB_CHOICE = Object.freeze({ weeks: 4, oneoff: false, any: true, days: [], week: 0 });

export function choiceOf(job) {
  if (!job) return { ...NEW_JOB_CHOICE, days: [] };
  const own = Array.isArray(job.freq_days);
  const weekday = job.schedule_weekday;
  return {
    weeks: job.is_oneoff ? 0 : job.frequency_weeks || 4,
    oneoff: Boolean(job.is_oneoff),
    any: own ? Boolean(job.freq_any) : !weekday,
    days: own ? [...job.freq_days] : weekday ? [weekday] : [],
    week: job.freq_week_of_month || 0,
  };
}

export function fieldsOf(choice) {
  return {
    is_oneoff: choice.oneoff,
    frequency_weeks: choice.weeks,
    freq_days: choice.days,
    freq_any: choice.any,
    freq_week_of_month: choice.week,
  };
}

// Whether the days or the week of the month differ; weeks and one-off have
// fields of their own that the job's patch compares.
export function daysChanged(a, b) {
  const key = (c) => JSON.stringify([c.any, [...c.days].sort((x, y) => x - y), c.week]);
  return key(a) !== key(b);
}

// The whole number the weeks box starts with; none or 0 means 4, and the
// result is kept between 1 and 260.
export function readWeeks(text) {
  const n = Number.parseInt(String(text ?? '').trim(), 10) || 4;
  return Math.min(260, Math.max(1, n));
}

// The dialog's boxes as read on OK: { weeksText, oneoff, any, ticked, week }.
export function resultOf({ weeksText, oneoff, any, ticked, week }) {
  return {
    oneoff,
    weeks: oneoff ? 0 : readWeeks(weeksText),
    any,
    days: any ? [] : [...ticked].sort((x, y) => x - y),
    week: week || 0,
  };
}
