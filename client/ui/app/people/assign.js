// The staff choice on the Schedule's filter bar (`assignSelect`) and what
// choosing in it does (`assignWorker`): give the ticked worksheets, or the
// open one, to one person or to nobody.

import { esc } from '../frame/esc.js';
import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';
import { toast } from '../frame/toast.js';
import { visibleSheets } from '../schedule/sheets.js';
import { staffChoice } from './choice.js';
import { sheetFailure } from './list.js';
import { peopleDialog } from './holders.js';

// The listed worksheets whose tab is ticked; with none ticked, the open one.
function targetsOf(listed, open) {
  const ticked = listed.filter((w) => UI.selWs.has(w.uuid));
  return { targets: ticked.length ? ticked : open ? [open] : [], ticked: ticked.length };
}

export function assignSelect(listed, open) {
  if (!open) return '';
  const { targets, ticked } = targetsOf(listed, open);
  const c = staffChoice(targets, ticked, UI.workers || [], BL.name);
  const options = c.entries
    .map((e) => `<option value="${esc(e.value)}"${e.selected ? ' selected' : ''}${e.disabled ? ' disabled' : ''}>${esc(e.label)}</option>`)
    .join('');
  const people = ticked <= 1
    ? `<button type="button" class="btn small" data-act="people" data-ws="${esc(targets[0].uuid)}">${esc(T('People ({length})', { length: c.holders }))}</button>`
    : '';
  return `<span class="assign"><label class="show" for="wkAssign">${esc(c.caption)}</label>
<select id="wkAssign" class="box wk-assign" aria-label="${esc(c.label)}" title="${esc(c.title)}">${options}</select>${people}</span>`;
}

function doneToast(targets, userId) {
  const who = userId ? BL.name(userId) || T('worker') : null;
  if (targets.length > 1) {
    return who ? T('{n} worksheets assigned to {who}', { n: targets.length, who }) : T('{n} worksheets unassigned', { n: targets.length });
  }
  const name = targets[0].name;
  return who ? T('{name}: assigned to {who}', { name, who }) : T('{name}: unassigned', { name });
}

// One request at a time, each answer awaited; a failure stops there and
// says how many were already given, as those stay changed.
async function giveAll(targets, userId) {
  let done = 0;
  try {
    for (const w of targets) {
      await BL.setHolders(w.uuid, userId ? [userId] : []);
      done += 1;
    }
  } catch (err) {
    const part = done ? ` ${Tn(done, '{n} worksheet was already changed; the rest were not.', '{n} worksheets were already changed; the rest were not.')}` : '';
    toast(`${sheetFailure(err)}${part}`);
    return;
  }
  toast(doneToast(targets, userId));
}

export async function assignWorker(select) {
  const value = select.value;
  const listed = visibleSheets();
  const open = listed.find((w) => w.uuid === UI.ws) ?? null;
  const { targets } = targetsOf(listed, open);
  if (value === 'several') {
    render(true);
    if (targets[0]) await peopleDialog(targets[0].uuid);
    return;
  }
  if (value === 'none' || value.startsWith('u:')) {
    if (targets.length) await giveAll(targets, value === 'none' ? null : value.slice(2));
  }
  render(true);
}
