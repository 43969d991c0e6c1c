// The areas, the open area's jobs in round order, and the jobs the status
// filter keeps.

import { missingLast, textCompare } from '../../../data/bl/model/order.js';
import { areaOf, chooseOpen } from './open.js';

// "Active" keeps active jobs, "Inactive" every other job, "all" all of them.
export const statusFilter = () => UI.roundStatus || 'Active';
export const keeps = (filter, job) => filter === 'all' || (filter === 'Active') === (job.status === 'Active');

// By place in the area (unnumbered last), then by the customer's name.
export function ordered(jobs, nameOf) {
  const names = new Map(jobs.map((j) => [j.uuid, nameOf(j.uuid)]));
  return [...jobs].sort(
    (a, b) => missingLast(a.data.round_order, b.data.round_order) || textCompare(names.get(a.uuid), names.get(b.uuid)),
  );
}

export function areaListing() {
  const areas = BL.roundsSorted();
  const ids = new Set(areas.map((a) => a.uuid));
  const jobs = BL.list('job');
  const noArea = jobs.filter((j) => areaOf(j.data, ids) === '').length;
  const open = chooseOpen(areas, noArea);
  const rows = new Map();
  const row = (id) => {
    if (!rows.has(id)) rows.set(id, BL.row(id));
    return rows.get(id);
  };
  const full = ordered(
    jobs.filter((j) => areaOf(j.data, ids) === open),
    (id) => row(id)?.name ?? '',
  );
  const filter = statusFilter();
  return {
    areas,
    open,
    area: open ? BL.get('round', open) : null,
    noArea,
    full,
    shown: full.filter((j) => keeps(filter, j.data)),
    filter,
    everyShown: jobs.filter((j) => keeps(filter, j.data)),
    row,
  };
}
