// The rules of "Add job (work done)": which job the work is booked against,
// what the dialog shows for it, and the changes that "Add job" queues.

import { poundsToPence } from '../shared/patch.js';
import { firstActiveJob } from '../../app/display/jobs.js';
import { dayOf } from '../../app/display/dates.js';

const FULL_DATE = /^\d{4}-\d{2}-\d{2}$/;
// Among the customer's jobs with that service: the first active one, else the first.
export function jobForService(jobs, serviceId) {
  const same = jobs.filter((j) => j.data.service === serviceId);
  return firstActiveJob(same);
}

// The primary job's service when it still exists, else the default service,
// else the first by name. `services` are sorted by name.
export function firstService(primary, services) {
  const own = primary?.data.service;
  if (own != null && services.some((s) => s.uuid === own)) return own;
  return (services.find((s) => s.data.is_default) || services[0])?.uuid ?? null;
}

// What the dialog shows for `job` (a record or none) on `date`. `price` is the
// text for the price box, or undefined to leave what is there; `moveTicked` is
// undefined once the person has chosen for themselves.
export function dialogState({ job, waiting, date, priceTyped, moveTouched }) {
  const d = job?.data;
  const state = { showMove: Boolean(job) && !waiting, price: undefined, moveTicked: undefined };
  if (d && !priceTyped) state.price = Number.isFinite(d.price_pence) ? amtField(d.price_pence) : '';
  if (d && !moveTouched) state.moveTicked = !d.next_due || dayOf(d.next_due) <= date;
  return state;
}

// The ledger entry and the job's patch for the work done, or { error } with
// the message line's text. `job` is a record or none; `move` says whether
// the move box is shown and ticked.
export function workDoneChanges({ customer, job, service, priceText, date, move }) {
  const price = priceText.trim() === '' ? NaN : poundsToPence(priceText);
  if (Number.isNaN(price) || price < 0) return { error: T('Enter the price as an amount, e.g. 12.50.') };
  if (!FULL_DATE.test(date)) return { error: T('Choose the date the work was done.') };
  const entry = { customer, entry_date: date, kind: 'charge', amount_pence: price, details: service?.data.name || /* i18n */ 'Work' };
  if (!job) return { entry, jobPatch: null };
  entry.job = job.uuid;
  const d = job.data;
  const patch = {};
  const next = move ? DueRules.complete(d, date) : null;
  if (next && (!d.next_due || next > dayOf(d.next_due))) patch.next_due = next;
  if (!d.last_cleaned || date > dayOf(d.last_cleaned)) patch.last_cleaned = date;
  return { entry, jobPatch: Object.keys(patch).length ? patch : null };
}
