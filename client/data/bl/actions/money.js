// Recording payments and balance adjustments, and the payment-method choices
// that go with them.

import { textCompare } from '../model/order.js';
import { datedMethod } from '../money/balances.js';

// Nearest whole number, halves toward positive; never a negative zero.
const wholePence = (x) => Math.round(Number(x)) + 0;

export function makeMoneyActions({ S, uuid, queue, m }) {
  function moneyEvent(kind, customer, job, amount, date, extra) {
    const patch = { kind, customer, entry_date: date || m.todayISO(), amount_pence: amount };
    if (job) patch.job = job;
    Object.assign(patch, extra);
    return queue.upsert('event', uuid(), patch);
  }

  return {
    pay(customer, job, pence, method, date) {
      const extra = method ? { payment_method: method } : {};
      return moneyEvent('payment', customer, job, 0 - Math.abs(wholePence(pence)), date, extra);
    },
    adjust(customer, job, signedPence, details, date) {
      const extra = details ? { details } : {};
      return moneyEvent('adjustment', customer, job, wholePence(signedPence), date, extra);
    },
    payMethods: () =>
      m
        .list('payment_method')
        .sort(
          (a, b) =>
            (a.data.sort_order || 0) - (b.data.sort_order || 0) ||
            textCompare(a.data.name, b.data.name),
        ),
    // The carried-over ledger's answer overlaid with payments recorded since:
    // a later date wins, and on the same date the later record.
    lastMethod(customer) {
      let held = datedMethod(S.ledger && S.ledger.last_method && S.ledger.last_method[customer]);
      const payments = m
        .eventsFor(customer)
        .map((e) => ({ date: e.data.entry_date, method: e.data.payment_method, seq: e.seq, e }))
        .filter(({ e }) => e.data.kind === 'payment' && e.data.payment_method != null && e.data.entry_date)
        .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.seq - b.seq));
      for (const p of payments) if (!held || p.date >= held.date) held = p;
      return held ? held.method : null;
    },
  };
}
