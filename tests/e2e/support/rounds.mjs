// The office's data layer in node, signed in as a generated company's admin,
// to add the records a test needs and read back what the server confirmed.

import { client, device, signIn } from '../data/support.mjs';

const two = (n) => String(n).padStart(2, '0');
export const isoDay = (d) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
export function daysFromToday(n) {
  const now = new Date();
  return isoDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() + n));
}

export async function officeCore(server, login) {
  const office = client(server.url, device());
  await signIn(office, login);
  await office.core.sync();
  return office.core;
}

export function addCustomer(core, name, house) {
  const id = core.uuid();
  core.upsert('customer', id, { name });
  core.upsert('address', core.uuid(), { customer: id, house_no: house, line1: 'Mill Lane', town: 'Cupar', postcode: 'KY15 4AA', is_billing: true });
  return id;
}

export function addJob(core, customer, fields) {
  const id = core.uuid();
  core.upsert('job', id, { customer, status: 'Active', next_due: daysFromToday(0), service: 'svc-windows', ...fields });
  return id;
}

// Sends what the office queued; fails when the server refused any of it.
export async function send(core) {
  await core.sync();
  if (core.pending() || core.rejected().length) throw new Error(`set-up not accepted: ${JSON.stringify(core.rejected())}`);
}
