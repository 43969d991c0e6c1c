// What customers and jobs owe: the carried-over totals of the last balances
// answer plus every event on the device, waiting ones included, as worked out
// with the model. Positive: owes; negative: in credit.

import { shownBalances } from './shown.js';

// A carried-over (date, method) pair, sent as a two-item list or as an object.
export function datedMethod(v) {
  if (Array.isArray(v)) return v[0] ? { date: String(v[0]), method: v[1] ?? null } : null;
  if (v && typeof v === 'object' && v.date) return { date: String(v.date), method: v.method ?? null };
  return null;
}

// `m` is the record model (model/index.js).
export function makeBalances({ S, m }) {
  const bal = () => m.model().bal;
  const customerBalance = (id) => bal().cust.get(id) || 0;
  const jobBalance = (id) => bal().job.get(id) || 0;

  return {
    customerBalance,
    jobBalance,
    shownBalance(jobId) {
      const idx = m.model();
      if (!idx.shown) idx.shown = shownBalances(m.custIdx().job, customerBalance, jobBalance);
      const shown = idx.shown.get(jobId);
      return shown === undefined ? jobBalance(jobId) : shown;
    },
    debtors() {
      const out = [];
      for (const [customer, pence] of bal().cust) {
        if (pence > 0 && m.get('customer', customer)) out.push({ customer, bal: pence });
      }
      return out;
    },
    lastPayment: (custId) => bal().last.get(custId) || null,
    // The newest payment naming a method: the carried-over one, overlaid by the
    // job's events; a later or equal date wins.
    lastPaymentOf(jobId) {
      let held = datedMethod(S.ledger && S.ledger.last_payment_job && S.ledger.last_payment_job[jobId]);
      for (const e of m.eventsAll(jobId).sort((a, b) => a.seq - b.seq)) {
        const d = e.data;
        if (d.kind !== 'payment' || d.payment_method == null || !d.entry_date) continue;
        if (!held || d.entry_date >= held.date) held = { date: d.entry_date, method: d.payment_method };
      }
      return held;
    },
    isGoCardless(methodId) {
      const pm = methodId != null ? m.get('payment_method', methodId) : null;
      return Boolean(pm) && /gocardless/i.test(pm.data.name || '');
    },
  };
}
