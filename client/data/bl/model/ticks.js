// Ticks (events of kind "complete" or "skip") and what they say about their
// job: its effective next due date, its price on a day, and the fields the
// server will fill in on a tick, worked out the same way so that a waiting
// tick shows its result at once.

const rules = () => globalThis.DueRules;

export const isTick = (data) => Boolean(data) && (data.kind === 'complete' || data.kind === 'skip');

const setOrClear = (data, name, value) => {
  if (value == null) delete data[name];
  else data[name] = value;
};

// The job's price on `date`: its one-day price for exactly that day, else its price.
export function effPrice(job, date) {
  if (!job) return 0;
  const dayPrice = Number.isInteger(job.day_price_pence) && job.day_price_date != null;
  if (dayPrice && job.day_price_date === date) return job.day_price_pence;
  return Number.isInteger(job.price_pence) ? job.price_pence : 0;
}

// The `new_next` of the last tick not yet signed off (by date, then seq); with
// none, the job's own `next_due`. Waiting ticks share one seq and come later in
// the list, so on a tie the later one wins.
export function effectiveNextOf(job, events) {
  let last = null;
  for (const ev of events || []) {
    const d = ev.data;
    if (!isTick(d) || d.signoff != null) continue;
    const date = d.entry_date || '';
    if (!last || date > last.date || (date === last.date && ev.seq >= last.seq)) {
      last = { date, seq: ev.seq, next: d.new_next ?? null };
    }
  }
  if (last) return last.next;
  return (job && job.next_due) || null;
}

// Fills in a waiting tick's provisional fields. `data` is the tick with its
// patch applied, `patch` the patch as queued, `job` the job's fields as the
// model has them so far and `prevDue` the job's effective next due before it.
export function completeTick(data, patch, job, prevDue, person) {
  const date = data.entry_date || '';
  const chosen = typeof patch.new_next === 'string' ? patch.new_next : null;
  setOrClear(data, 'customer', job ? job.customer : null);
  setOrClear(data, 'actor', person ? person.user_id : null);
  setOrClear(data, 'prev_due', prevDue);
  if (data.kind === 'complete') {
    data.amount_pence = effPrice(job, date);
    const isAdmin = person && person.role === 'admin';
    if (!isAdmin || !chosen) setOrClear(data, 'new_next', rules().complete(job, date));
    return;
  }
  data.amount_pence = 0;
  // a chosen date stands only when it is a real date after the work day, as the server rules
  const real = (d) => rules().addWeeksISO(d, 0) !== null;
  const stands = chosen !== null && real(chosen) && real(date) && chosen > date;
  if (!stands) setOrClear(data, 'new_next', rules().skip(job, prevDue, date));
}
