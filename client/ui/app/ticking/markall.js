// Mark all done, and Clear done for this date: the End of Day bar's two
// whole-worksheet steps, both for the work date.

import { ukdate } from '../display/index.js';
import { countingTicks } from './eod.js';
import { toast } from '../frame/toast.js';
import { confirmBox } from '../frame/modal.js';

// Jobs to tick, and how many are left alone as marked not done.
export function markAllPlan(w, date) {
  const toTick = [];
  let kept = 0;
  for (const job of w.jobs) {
    const kinds = new Set(countingTicks(job, date).map((t) => t.data.kind));
    if (kinds.has('skip')) kept += 1;
    else if (!kinds.has('complete')) toTick.push(job);
  }
  return { toTick, kept };
}

export function markAllMessage(n, kept) {
  if (!n && !kept) return T('Every job is already ticked');
  if (kept) return T('{n} marked done — {kept} left as not done', { n, kept });
  return Tn(n, '{n} job marked done', '{n} jobs marked done');
}

export function markAllDone(w, date) {
  const { toTick, kept } = markAllPlan(w, date);
  BL.tickAll(w.uuid, toTick, 'complete', { date });
  toast(markAllMessage(toTick.length, kept));
}

// The done ticks dated the work date: those to clear and those signed off.
export function clearPlan(w, date) {
  const clear = [];
  const signed = [];
  for (const job of w.jobs) {
    for (const t of BL.ticks(job)) {
      if (t.data.kind !== 'complete' || t.data.entry_date !== date) continue;
      (t.data.signoff == null ? clear : signed).push(t);
    }
  }
  return { clear, signed };
}

export function clearDoneForDate(w, date) {
  const { clear, signed } = clearPlan(w, date);
  const day = ukdate(date);
  if (!clear.length) {
    toast(signed.length
      ? Tn(signed.length, 'Nothing to clear: the {n} tick for {date} is signed off (undo those one at a time)',
        'Nothing to clear: the {n} ticks for {date} are signed off (undo those one at a time)', { date: day })
      : T('No jobs are marked done on {date}', { date: day }));
    return;
  }
  const jobs = Tn(clear.length, '{n} job', '{n} jobs');
  const extra = signed.length
    ? ` ${Tn(signed.length, '{n} signed-off tick is left alone.', '{n} signed-off ticks are left alone.')}`
    : '';
  const text = T('Take the “done” tick dated {date} off {jobs} on this worksheet? Each job’s due date goes back to what it was.{extra}',
    { date: day, jobs, extra });
  confirmBox(T('Clear done for this date'), text, T('Clear'), () => {
    for (const t of clear) BL.untick(t.uuid);
    toast(T('Cleared {ticks} dated {date}', { ticks: Tn(clear.length, '{n} tick', '{n} ticks'), date: day }));
  });
}
