// The search haystacks: one lower-cased text per customer holding every word
// Search looks in. Built on first use and dropped whole whenever the model's
// version moves, so a keystroke only scans ready-made texts.

import { custInfo } from '../display/customer.js';
import { perVersion } from '../kit/memo.js';

const ADDRESS = ['house_no', 'line1', 'line2', 'town', 'postcode'];
const CONTACT = ['first_name', 'last_name', 'phone', 'mobile', 'email'];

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

export const hayFor = perVersion(build);

// Every customer's haystack, in the model's order of customers.
const everyHaystack = perVersion(() => BL.list('customer').map((rec) => ({ id: rec.uuid, hay: hayFor(rec.uuid) })));
export const haystacks = () => everyHaystack('all');
