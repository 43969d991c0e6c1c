// A customer's history as one list: the carried-over ledger fetched from the
// server and the events recorded since, newest first.

import { UI } from '../frame/state.js';

const methodName = (id) => {
  const pm = id == null ? null : BL.get('payment_method', id);
  return pm ? TD(pm.data.name) : '';
};

export function ledgerRow(entry, cust) {
  return {
    date: entry.date || '',
    kind: entry.kind,
    amt: entry.amount_pence || 0,
    method: methodName(entry.method),
    mid: entry.method ?? null,
    details: entry.details || '',
    job: entry.job ?? null,
    ent: 'ledger_entry',
    uuid: entry.uuid,
    cust,
  };
}

export function eventRow(rec) {
  const d = rec.data;
  return {
    date: d.entry_date || '',
    kind: d.kind === 'complete' ? 'charge' : d.kind,
    amt: d.amount_pence || 0,
    method: methodName(d.payment_method),
    mid: d.payment_method ?? null,
    details: d.details || '',
    job: d.job ?? null,
    ent: 'event',
    uuid: rec.uuid,
    cust: d.customer ?? null,
    local: Boolean(rec.local),
    signed: d.signoff != null,
  };
}

// Newest date first, compared as text; a stable sort keeps carried-over rows
// (listed first) ahead of events on the same day.
export function byDateNewest(rows) {
  return rows.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

// The carried-over ledger the client holds for a customer: the drawer's copy
// when the drawer shows them, else the last one fetched, else a failed fetch's
// empty copy left by the customer window; none while it is loading.
export function heldLedger(cu) {
  if (UI.drawer === cu) return UI.dh;
  const fetched = BL.S.hist?.[cu];
  if (fetched) return fetched;
  return !UI.drawer && UI.dh?.missing ? UI.dh : null;
}

// `ledger` defaults to the copy the client holds.
export function histRows(cu, ledger = heldLedger(cu)) {
  const old = (ledger?.entries ?? []).map((e) => ledgerRow(e, cu));
  return byDateNewest(old.concat(BL.eventsFor(cu).map(eventRow)));
}
