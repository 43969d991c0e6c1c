// Putting due jobs onto worksheets: an area's due jobs at once, or the
// chosen ones into the open worksheet or new ones.

import { UI, isoDate } from '../../frame/state.js';
import { dueGroups } from './groups.js';
import { toast } from '../../frame/toast.js';
import { render } from '../../frame/render.js';

const groups = () => dueGroups(isoDate(new Date()));
const groupOf = (el) => groups().find((g) => String(g.key) === el.dataset.key);

function dueopen(el) {
  const key = el.dataset.key;
  if (UI.dueOpen.has(key)) UI.dueOpen.delete(key);
  else UI.dueOpen.add(key);
  render(true);
}

// Only due jobs count: all selected unselects them, else selects them all.
function duesel(el) {
  const g = groupOf(el);
  if (!g) return;
  const all = g.due.length > 0 && g.due.every((j) => UI.dueSel.has(j.uuid));
  for (const j of g.due) {
    if (all) UI.dueSel.delete(j.uuid);
    else UI.dueSel.add(j.uuid);
  }
  render(true);
}

function dueseljob(el) {
  const id = el.dataset.job;
  if (UI.dueSel.has(id)) UI.dueSel.delete(id);
  else UI.dueSel.add(id);
  render(true);
}

// Building again adds to the area's worksheet, with no duplicates.
function dueround(el) {
  const g = groupOf(el);
  if (!g) return;
  if (!g.due.length) {
    toast(T('Nothing is currently due in “{roundName}”', { roundName: g.name }));
    return;
  }
  const ws = BL.ensureWorksheet(g.name);
  const n = BL.addJobs(ws, g.due.map((j) => j.uuid));
  UI.ws = ws;
  toast(T('{jobs} added to “{roundName}”', { jobs: Tn(n, '{n} due job', '{n} due jobs'), roundName: g.name }));
  render(true);
}

function chosenJobs() {
  const out = [];
  for (const g of groups()) for (const j of g.jobs) if (UI.dueSel.has(j.uuid)) out.push({ job: j.uuid, area: g.name });
  return out;
}

function intoNewSheets(chosen) {
  const byArea = new Map();
  for (const c of chosen) {
    if (!byArea.has(c.area)) byArea.set(c.area, []);
    byArea.get(c.area).push(c.job);
  }
  const made = [];
  let added = 0;
  for (const [area, jobs] of byArea) {
    const ws = BL.newWorksheet(BL.uniqueWorksheetName(area));
    added += BL.addJobs(ws, jobs);
    made.push(ws);
  }
  return { made, added };
}

function addto() {
  const chosen = chosenJobs();
  if (!chosen.length) {
    toast(T('Tick the jobs you want to add first'));
    return;
  }
  const jobs = chosen.map((c) => c.job);
  let result;
  if (UI.newSheet) {
    result = intoNewSheets(chosen);
  } else {
    const open = UI.ws && BL.worksheets().some((w) => w.uuid === UI.ws);
    const ws = open ? UI.ws : BL.newWorksheet(BL.uniqueWorksheetName(chosen[0].area));
    result = { made: open ? [] : [ws], added: BL.addJobs(ws, jobs), last: ws };
  }
  const last = result.last ?? result.made[result.made.length - 1];
  UI.dueSel.clear();
  UI.ws = last;
  UI.newSheet = false;
  const name = BL.worksheets().find((w) => w.uuid === last)?.name ?? '';
  const n = result.added;
  if (result.made.length > 1) toast(T('{n} jobs added to {made} new worksheets', { n, made: result.made.length }));
  else toast(Tn(n, '{n} job added to “{name}”', '{n} jobs added to “{name}”', { name }));
  render(true);
}

export const dueActions = { dueopen, duesel, dueseljob, dueround, addto };

// "New worksheet:" lives in the state, so a background redraw never unticks it.
export function newSheetChange(box) {
  UI.newSheet = box.checked;
}
