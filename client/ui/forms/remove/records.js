// Removing a job or a customer with what belongs to them. Every removal goes
// through BL.remove, so a record never sent is simply dropped from the outbox;
// visits, payments and adjustments are never removed.

// A job leaves every worksheet before it goes.
export function removeJobRecords(jobIds) {
  const gone = new Set(jobIds);
  for (const item of BL.list('worksheet_item')) if (gone.has(item.data.job)) BL.remove('worksheet_item', item.uuid);
  for (const id of jobIds) BL.remove('job', id);
}

export function removeCustomerRecords(custId) {
  const ci = BL.custIdx();
  const own = (kind) => (ci[kind].get(custId) ?? []).map((r) => r.uuid);
  const [jobs, addresses, contacts, notes] = [own('job'), own('addr'), own('contact'), own('note')];
  removeJobRecords(jobs);
  for (const id of addresses) BL.remove('address', id);
  for (const id of contacts) BL.remove('contact', id);
  for (const id of notes) BL.remove('note', id);
  BL.remove('customer', custId);
}
