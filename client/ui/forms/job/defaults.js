// What a new job starts with, and which job of a customer stands for them.

import { firstActiveJob, isInactiveArea } from '../../app/display/jobs.js';

// The area open on the Areas screen, unless it is the "Inactive" area.
export function defaultRound() {
  const id = globalThis.Admin?.currentRound?.();
  const area = id ? BL.get('round', id) : null;
  return area && !isInactiveArea(area.data.name) ? area.uuid : '';
}

export function newJob(forNewCustomer) {
  return {
    status: 'Active',
    frequency_weeks: 4,
    next_due: BL.todayISO(),
    round: forNewCustomer ? defaultRound() : '',
  };
}

// A tick not yet signed off holds the job's next due date.
export const waitingTick = (jobId) => jobId != null && BL.ticks(jobId).some((e) => e.data.signoff == null);

const byName = new Intl.Collator();

// Every service, by name.
export const servicesByName = () =>
  BL.list('service').sort((a, b) => byName.compare(a.data.name ?? '', b.data.name ?? ''));

// A job's name in pickers: service, area and price.
export function jobLabel(job) {
  const service = job.service != null ? BL.get('service', job.service) : null;
  const area = job.round != null ? BL.get('round', job.round) : null;
  const parts = [service?.data.name || T('Job')];
  if (area) parts.push(area.data.name);
  if (Number.isFinite(job.price_pence)) parts.push(gbp(job.price_pence));
  return parts.join(' — ');
}
