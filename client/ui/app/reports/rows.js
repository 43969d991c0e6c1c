// A report answer with the events this device holds that the answer does not:
// those still waiting in the outbox and those confirmed after it was read
// (their seq is above the answer's). Pure: the records come in as arguments.

const inPeriod = (d, a) => d.entry_date >= a.from && d.entry_date <= a.to;
const newer = (events, answer) => events.filter((e) => (e.seq ?? 0) > (answer.seq ?? 0));

// [{ date, method, customer, job, by, pence, atOffice }], pence taken (above 0)
// and of it what has reached the office; the server's answer says which has,
// so a payment it has not seen has not.
export function takingsRows(answer, events) {
  const rows = answer.payments.map(([date, method, customer, job, by, pence, atOffice]) => ({ date, method, customer, job, by, pence, atOffice }));
  for (const e of newer(events, answer)) {
    const d = e.data;
    if (d.kind !== 'payment' || !inPeriod(d, answer)) continue;
    rows.push({ date: d.entry_date, method: d.payment_method ?? null, customer: d.customer, job: d.job ?? null, by: d.actor ?? e.by ?? null, pence: -(d.amount_pence || 0), atOffice: 0 });
  }
  return rows;
}

// The cash and cheques each person recorded beside what of it has reached the
// office (handed in with its worksheet day, or signed off). Carried-over rows
// name nobody and are left out.
// [{ by, cash: { recorded, atOffice }, cheque: { recorded, atOffice } }], in
// the order the people are first met; `carried` is the answer's
// `carried_methods` ({ cash: [ids], cheque: [ids] }).
export function carriedByPerson(rows, carried) {
  const kindOf = new Map();
  for (const kind of ['cash', 'cheque']) for (const id of carried?.[kind] ?? []) kindOf.set(id, kind);
  const people = new Map();
  for (const r of rows) {
    const kind = kindOf.get(r.method);
    if (!kind || r.by == null) continue;
    let person = people.get(r.by);
    if (!person) people.set(r.by, (person = { by: r.by, cash: { recorded: 0, atOffice: 0 }, cheque: { recorded: 0, atOffice: 0 } }));
    person[kind].recorded += r.pence;
    person[kind].atOffice += r.atOffice;
  }
  return [...people.values()];
}

// [{ date, done, customer, job, by, visits, pence, due, onTime }].
export function visitRows(answer, events) {
  const rows = answer.visits.map(([date, kind, customer, job, by, visits, pence, due, onTime]) => ({ date, done: kind === 'done', customer, job, by, visits, pence, due, onTime }));
  for (const e of newer(events, answer)) {
    const d = e.data;
    if ((d.kind !== 'complete' && d.kind !== 'skip') || !inPeriod(d, answer)) continue;
    const done = d.kind === 'complete';
    const due = d.prev_due ? 1 : 0;
    rows.push({ date: d.entry_date, done, customer: d.customer, job: d.job ?? null, by: d.actor ?? e.by ?? null, visits: 1, pence: d.amount_pence || 0, due, onTime: due && done && d.entry_date <= d.prev_due ? 1 : 0 });
  }
  return rows;
}

const DAY = 86400000;
const age = (on, date) => Math.round((Date.parse(on) - Date.parse(date)) / DAY);

// 0: 0-30 days, 1: 31-60, 2: 61-90, 3: over 90.
export function bandOf(on, date) {
  const days = age(on, date);
  return days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
}

// [{ customer, balance, bands: [4], oldest }] of those who owe. A newer debit
// joins the band of its date; a newer payment or credit settles the oldest
// debt first, as the server ages them.
export function debtRows(answer, events) {
  const by = new Map(answer.customers.map(([customer, balance, b0, b1, b2, b3, oldest]) => [customer, { customer, balance, bands: [b0, b1, b2, b3], oldest }]));
  for (const e of newer(events, answer)) {
    const d = e.data;
    const pence = d.amount_pence || 0;
    if (!pence || d.customer == null) continue;
    let row = by.get(d.customer);
    if (!row) by.set(d.customer, (row = { customer: d.customer, balance: 0, bands: [0, 0, 0, 0], oldest: '' }));
    row.balance += pence;
    if (pence > 0) {
      row.bands[bandOf(answer.on, d.entry_date || answer.on)] += pence;
      if (!row.oldest || (d.entry_date && d.entry_date < row.oldest)) row.oldest = d.entry_date || answer.on;
      continue;
    }
    let left = -pence;
    for (let i = 3; i >= 0 && left > 0; i -= 1) {
      const take = Math.min(left, Math.max(0, row.bands[i]));
      row.bands[i] -= take;
      left -= take;
    }
  }
  return [...by.values()].filter((r) => r.balance > 0);
}

// The seq of the newest confirmed event: above the answer's, the answer is stale.
export function newestConfirmed(events) {
  let top = 0;
  for (const e of events) if (!e.local && typeof e.seq === 'number' && e.seq > top) top = e.seq;
  return top;
}
