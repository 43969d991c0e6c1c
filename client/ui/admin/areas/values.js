// What jobs are worth: per four weeks, and by frequency group.

import { freqLabel } from '../../app/display/frequency.js';

// The unrounded sum; one-off jobs and jobs with no weeks count nothing.
export function fourWeekly(jobs) {
  let sum = 0;
  for (const j of jobs) {
    if (j.is_oneoff || !(j.frequency_weeks > 0)) continue;
    sum += ((Number(j.price_pence) || 0) * 4) / j.frequency_weeks;
  }
  return sum;
}

const ONE_OFF = Infinity;

// Groups by weeks (no weeks is group 0), one-off jobs last, each with the
// plain sum of its prices.
export function freqBreakdown(jobs) {
  const groups = new Map();
  for (const j of jobs) {
    const weeks = j.is_oneoff ? ONE_OFF : Number(j.frequency_weeks) || 0;
    const g = groups.get(weeks) ?? { weeks, count: 0, value: 0 };
    g.count += 1;
    g.value += Number(j.price_pence) || 0;
    groups.set(weeks, g);
  }
  return [...groups.values()]
    .sort((a, b) => a.weeks - b.weeks)
    .map(({ weeks, count, value }) => ({ label: groupLabel(weeks), count, value }));
}

function groupLabel(weeks) {
  if (weeks === ONE_OFF) return T('One-off');
  if (weeks === 0) return T('No frequency');
  return freqLabel({ frequency_weeks: weeks });
}

// Residential and Commercial (the jobs in an area named exactly "Commercial"),
// each rounded to whole pence; `split` false when no such area exists.
export function businessValue(jobs) {
  const commercial = new Set(BL.list('round').filter((r) => r.data.name === 'Commercial').map((r) => r.uuid));
  const com = jobs.filter((j) => commercial.has(j.round));
  const res = jobs.filter((j) => !commercial.has(j.round));
  const residential = Math.round(fourWeekly(res));
  const comValue = Math.round(fourWeekly(com));
  return { split: commercial.size > 0, residential, commercial: comValue, total: residential + comValue };
}
