// The search haystacks: one lower-cased text per customer holding every word
// Search looks in. Built on first use and dropped whole whenever the model's
// version moves, so a keystroke only scans ready-made texts.

import { custInfo } from '../display/customer.js';

const ADDRESS = ['house_no', 'line1', 'line2', 'town', 'postcode'];
const CONTACT = ['first_name', 'last_name', 'phone', 'mobile', 'email'];

let cache = { S: null, ver: -1, byId: new Map(), all: null };

function current() {
  const S = BL.S;
  // the state is compared too: a test's or a new sign-in's data layer starts its versions again
  if (cache.S !== S || cache.ver !== S.ver) cache = { S, ver: S.ver, byId: new Map(), all: null };
  return cache;
}

function words(out, records, fields) {
  for (const r of records || []) {
    for (const f of fields) {
      const v = r.data[f];
      if (v !== undefined && v !== null && v !== '') out.push(String(v));
    }
  }
}

function build(id) {
  const info = custInfo(id);
  if (!info) return '';
  const ci = BL.custIdx();
  const out = [info.name, BL.get('customer', id).data.name || ''];
  words(out, ci.addr.get(id), ADDRESS);
  words(out, ci.contact.get(id), CONTACT);
  words(out, ci.note.get(id), ['body']);
  return out.join(' ').toLowerCase();
}

export function hayFor(id) {
  const { byId } = current();
  let hay = byId.get(id);
  if (hay === undefined) {
    hay = build(id);
    byId.set(id, hay);
  }
  return hay;
}

// Every customer's haystack, in the model's order of customers.
export function haystacks() {
  const c = current();
  if (!c.all) c.all = BL.list('customer').map((rec) => ({ id: rec.uuid, hay: hayFor(rec.uuid) }));
  return c.all;
}
