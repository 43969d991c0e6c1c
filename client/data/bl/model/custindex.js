// The customer index: each customer's addresses, contacts, notes and jobs,
// so that a customer's records are found without a scan of every record.

import { missingLast } from './order.js';

const KINDS = [
  ['addr', 'address'],
  ['contact', 'contact'],
  ['note', 'note'],
  ['job', 'job'],
];

// Newest first by date; on the same date the imported order, then the order received.
function noteOrder(a, b) {
  const da = a.data.note_date || '';
  const db = b.data.note_date || '';
  if (da !== db) return da < db ? 1 : -1;
  return missingLast(a.data.position, b.data.position) || a.seq - b.seq;
}

export function makeCustIdx(by) {
  const ci = {};
  for (const [name, entity] of KINDS) {
    const lists = new Map();
    const recs = by.get(entity);
    if (recs) {
      for (const rec of recs.values()) {
        const cust = rec.data.customer;
        if (cust == null) continue;
        const list = lists.get(cust);
        if (list) list.push(rec);
        else lists.set(cust, [rec]);
      }
    }
    ci[name] = lists;
  }
  for (const notes of ci.note.values()) notes.sort(noteOrder);
  return ci;
}
