// Which worksheets are listed and which one is open, hand-ins, and the
// counts of ticked jobs that tabs, bars and the outstanding line show.

import { UI, dataReady, isAdmin, workDate } from '../frame/state.js';
import { perJob } from '../kit/memo.js';

// An admin's list is narrowed by the Show filter; a worker holds only what
// the server sent.
export function visibleSheets() {
  const all = BL.worksheets();
  if (!isAdmin()) return all;
  const filter = String(UI.wsFilter);
  if (filter === 'all') return all;
  if (filter === 'none') return all.filter((w) => !w.holders.length);
  return all.filter((w) => w.holders.some((h) => String(h) === filter));
}

// A default is chosen only after the first full download and outside a sync,
// so a half-downloaded list never picks the tab that then stays open.
export function currentSheets() {
  const list = visibleSheets();
  if (UI.ws && list.some((w) => w.uuid === UI.ws)) return list;
  UI.ws = dataReady() && !BL.S.syncing ? (list[0]?.uuid ?? null) : null;
  return list;
}

// For an admin any hand-in of the worksheet; for a worker the one dated the work date.
export function handinOf(w) {
  const id = typeof w === 'string' ? w : w.uuid;
  const admin = isAdmin();
  const day = workDate();
  return BL.list('handin').find((h) => h.data.worksheet === id && (admin || h.data.entry_date === day)) ?? null;
}

export function hasPendingTick(jobId, date) {
  return factsOf(jobId, date).pending;
}

// What a job's ticks say for the counts, read again only when its events change.
const factsOf = perJob((jobId, date) => {
  const f = { pending: false, dated: false, doneDated: false };
  for (const e of BL.eventsAll(jobId)) {
    const d = e.data;
    if (!BL.isTick(d)) continue;
    const today = d.entry_date === date;
    if (d.signoff == null || today) f.pending = true;
    if (today) f.dated = true;
    if (today && d.kind === 'complete') f.doneDated = true;
  }
  return f;
});

// done/n on a tab: an admin counts ticks not yet signed off, of any date.
export function tabCount(w, date, admin) {
  const field = admin ? 'pending' : 'dated';
  return { done: w.jobs.filter((j) => factsOf(j, date)[field]).length, n: w.jobs.length };
}

export const doneCount = (w, date) => w.jobs.filter((j) => factsOf(j, date).doneDated).length;

export function outstanding(sheets, date) {
  let jobs = 0;
  for (const w of sheets) for (const j of w.jobs) if (!factsOf(j, date).dated) jobs += 1;
  return jobs;
}
