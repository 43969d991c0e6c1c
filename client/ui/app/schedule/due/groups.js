// The due list's groups: every active job on no worksheet, by area, each
// group with the jobs of its lowest tier of due dates as its due jobs.

import { dueClass } from '../../display/index.js';
import { naturalCompare, missingLast } from '../../../../data/bl/model/order.js';
import { perJob } from '../../kit/memo.js';

export const RANK = { over: 0, today: 1, week: 2, next: 3, later: 4 };

// This week's jobs with the overdue ones, else next week's, else the later ones.
const TIER = { over: 0, today: 0, week: 0, next: 1, later: 2 };

export function roundName(id) {
  const round = id != null ? BL.get('round', id) : null;
  return round?.data.name || T('No area');
}

// read again only when the job or its events change
const nextDue = perJob((jobId) => BL.effectiveNext(jobId));

// A finished one-off has nothing left to schedule.
function listed(rec, on) {
  const job = rec.data;
  if (!BL.isActiveJob(job) || on.has(rec.uuid)) return null;
  const nx = nextDue(rec.uuid);
  if (job.is_oneoff && !nx && BL.hasCompleted(rec.uuid)) return null;
  return { uuid: rec.uuid, data: job, nx };
}

function finish(group, today) {
  group.jobs.sort((a, b) => missingLast(a.data.round_order, b.data.round_order));
  const dated = group.jobs.filter((j) => j.nx);
  const tierOf = (j) => TIER[dueClass(j.nx, today)];
  const lowest = Math.min(...dated.map(tierOf));
  group.due = dated.filter((j) => tierOf(j) === lowest);
  group.iso = dated.reduce((min, j) => (!min || j.nx < min ? j.nx : min), '');
  group.cls = group.iso ? dueClass(group.iso, today) : 'later';
  group.name = roundName(group.round);
  return group;
}

function groupOrder(a, b) {
  return (
    RANK[a.cls] - RANK[b.cls] ||
    Number(!a.iso) - Number(!b.iso) ||
    (a.iso < b.iso ? -1 : a.iso > b.iso ? 1 : 0) ||
    naturalCompare(a.name, b.name)
  );
}

let memo = { key: '' };

// Built once per person, model version and day.
export function dueGroups(today) {
  const who = BL.S.session;
  const key = `${who?.tenant_id}|${who?.user_id}|${BL.S.ver}|${today}`;
  if (memo.key === key) return memo.groups;
  const on = BL.onWorksheets();
  const byKey = new Map();
  for (const rec of BL.list('job')) {
    const job = listed(rec, on);
    if (!job) continue;
    const k = job.data.round ?? 'none';
    let group = byKey.get(k);
    if (!group) byKey.set(k, (group = { key: k, round: job.data.round ?? null, jobs: [] }));
    group.jobs.push(job);
  }
  const groups = [...byKey.values()].map((g) => finish(g, today)).sort(groupOrder);
  memo = { key, groups };
  return groups;
}
