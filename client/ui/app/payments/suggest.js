// The amount a payment form starts from on a worksheet row, and the sentence
// that explains it. An admin in End of Day sees everything owed on the job
// with the day's visit counted once; a worker sees only what the server says
// is owed on that one job.

// The job's done tick dated `date`, and whether a not-done tick is.
function dayTicks(jobId, date) {
  const ticks = BL.ticks(jobId).filter((t) => t.data.entry_date === date);
  return {
    done: ticks.find((t) => t.data.kind === 'complete') ?? null,
    skipped: ticks.some((t) => t.data.kind === 'skip'),
  };
}

// earlier: owed (above 0) or in credit (below 0) before today's visit;
// today: what today's visit adds; amount: what to suggest.
export function eodPaySuggestion(jobId, date) {
  const bal = BL.shownBalance(jobId);
  const { done, skipped } = dayTicks(jobId, date);
  const doneAmount = done ? done.data.amount_pence || 0 : 0;
  let today = 0;
  if (done) today = doneAmount;
  else if (!skipped) today = BL.effPrice(BL.get('job', jobId)?.data, date);
  const earlier = bal - doneAmount;
  return { earlier, today, amount: Math.max(0, earlier + today) };
}

export function eodHint({ earlier, today, amount }) {
  if (earlier > 0 && today > 0) {
    return T('Includes {earlier} owed from earlier visits plus {today} for today.', { earlier: gbp(earlier), today: gbp(today) });
  }
  if (earlier < 0 && amount > 0) return T('{amount} credit on account has been taken off.', { amount: gbp(-earlier) });
  if (earlier < 0) return T('Nothing due — {amount} credit on account covers today.', { amount: gbp(-earlier) });
  return '';
}

// A worker's form from the server's answer to "what is owed on this sheet".
export function workerDue(answer, jobId, customerId, date) {
  const jobs = answer?.jobs ?? {};
  const hidden = !Object.prototype.hasOwnProperty.call(jobs, jobId);
  const bal = hidden ? 0 : Number(jobs[jobId]) || 0;
  const ticked = BL.ticks(jobId).some((t) => t.data.entry_date === date);
  let due = 0;
  if (!hidden) due = ticked ? bal : bal + BL.effPrice(BL.get('job', jobId)?.data, date);
  let hint;
  if (hidden) hint = T('The amount owed is not shown for this job: enter what was received.');
  else if (due > 0) hint = ticked ? T('Owed on this job.') : T('Owed on this job, including today’s visit.');
  else if (due < 0) hint = T('Nothing owed — {amount} in credit.', { amount: gbp(-due) });
  else hint = T('Nothing owed.');
  return { pence: Math.max(0, due), hint, method: answer?.methods?.[customerId] ?? null };
}
