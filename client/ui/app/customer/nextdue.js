// The knock-on of correcting or deleting a carried-over visit: when it was the
// job's latest and the job was due exactly one frequency after it, the job's
// next due date follows the new latest visit. (The server does this itself for
// visits recorded as events.) A date set any other way is left alone.

const day = (d) => String(d ?? '').slice(0, 10);

// `lastBefore` is the job's last done date before the change; BL already
// holds the balances after it. Gives { job, prev, next } for undo, or null.
export function reconcileNextDue(jobId, lastBefore) {
  const rec = jobId == null ? null : BL.get('job', jobId);
  const job = rec?.data;
  if (!job || !job.frequency_weeks || job.is_oneoff || !lastBefore) return null;
  const lastNow = BL.lastDone(jobId);
  if (!lastNow || day(lastNow) === day(lastBefore)) return null;
  const followed = DueRules.addWeeksISO(day(lastBefore), job.frequency_weeks);
  if (day(BL.effectiveNext(jobId)) !== followed) return null;
  const next = DueRules.addWeeksISO(day(lastNow), job.frequency_weeks);
  BL.upsert('job', jobId, { next_due: next });
  return { job: jobId, prev: job.next_due ?? null, next };
}

// Undo of the above: the date it had, or none.
export function restoreNextDue(moved) {
  BL.upsert('job', moved.job, { next_due: moved.prev });
}
