// What a screen shows of one job: the display row with the customer's name,
// address, phone, area, service, dates and the notes for worksheets.

// The customer's own address: billing first, then one with a house number or
// street, the list's order otherwise; an empty row left in old data never wins.
export function bestAddr(addrs) {
  if (!addrs || !addrs.length) return null;
  const rank = (a) => (a.data.is_billing ? 0 : 2) + (a.data.house_no || a.data.line1 ? 0 : 1);
  let best = addrs[0];
  for (const a of addrs) if (rank(a) < rank(best)) best = a;
  return best;
}

const streetLine = (a) => [a.house_no, a.line1].filter(Boolean).join(' ');

export function addrLine(a) {
  if (!a) return '';
  return [streetLine(a), a.line2, a.town].filter(Boolean).join(', ');
}

function phoneOf(contacts) {
  if (!contacts || !contacts.length) return '';
  const first = contacts.find((c) => c.data.is_primary) || contacts[0];
  return first.data.mobile || first.data.phone || '';
}

// `m` gives the model's lookups: get, custIdx, effectiveNext, lastDone.
export function makeRow(m, jobId) {
  const jobRec = m.get('job', jobId);
  if (!jobRec) return null;
  const job = jobRec.data;
  const ci = m.custIdx();
  const custRec = job.customer != null ? m.get('customer', job.customer) : null;
  const customer = custRec ? custRec.data : {};
  const own = job.address != null ? m.get('address', job.address) : null;
  const addrRec = own || bestAddr(ci.addr.get(job.customer));
  const addr = addrRec ? addrRec.data : null;
  const round = job.round != null ? m.get('round', job.round) : null;
  const service = job.service != null ? m.get('service', job.service) : null;
  const notes = (ci.note.get(job.customer) || [])
    .filter((n) => n.data.print_on_list && (n.data.job == null || n.data.job === jobId) && n.data.body)
    .map((n) => n.data.body);
  return {
    uuid: jobId,
    job,
    customer,
    customerUuid: job.customer,
    name: custRec ? customer.name || customer.company_name || (addr ? streetLine(addr) : '') : '',
    addr: addrLine(addr),
    postcode: (addr && addr.postcode) || '',
    phone: phoneOf(ci.contact.get(job.customer)),
    round: (round && round.data.name) || '',
    service: (service && service.data.name) || '',
    next: m.effectiveNext(jobId),
    last: m.lastDone(jobId),
    notes,
  };
}
