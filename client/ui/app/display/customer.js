// The customer summary every screen shows a customer by, built afresh from
// the model at each call.

import { firstActiveJob } from './jobs.js';

const street = (a) => [a.house_no, a.line1].filter(Boolean).join(' ');

// Each of phone, mobile and email from the first contact that has it,
// primary contacts first.
function contactFields(contacts) {
  const ordered = [...contacts].sort((a, b) => Number(Boolean(b.data.is_primary)) - Number(Boolean(a.data.is_primary)));
  const first = (field) => ordered.find((c) => c.data[field])?.data[field] || '';
  return { phone: first('phone'), mobile: first('mobile'), email: first('email') };
}

function roundOf(jobs) {
  const job = firstActiveJob(jobs);
  if (!job || job.data.round == null) return '';
  return BL.get('round', job.data.round)?.data.name || '';
}

export function custInfo(id) {
  const rec = id == null ? null : BL.get('customer', id);
  if (!rec) return undefined;
  const c = rec.data;
  const ci = BL.custIdx();
  const addr = BL.bestAddr(ci.addr.get(id))?.data || {};
  const jobs = ci.job.get(id) || [];
  const line = street(addr);
  return {
    uuid: id,
    name: c.name || c.company_name || line,
    unnamed: !c.name && !c.company_name && Boolean(line),
    person: c.name || '',
    addr: [line, addr.line2].filter(Boolean).join(', '),
    town: addr.town || '',
    postcode: addr.postcode || '',
    ...contactFields(ci.contact.get(id) || []),
    jobs: jobs.map((j) => j.uuid),
    notes: (ci.note.get(id) || []).map((n) => n.data),
    round: roundOf(jobs),
  };
}
