// Managing worksheets as wholes: new, rename, delete, clear, delete all or
// the ticked ones, Sort A–Z, and taking one job off. A worksheet whose ticks
// still wait for sign-off is never deleted: they could not be signed off any
// more, and their jobs' due dates would never move.

import { esc } from '../frame/esc.js';
import { confirmBox, modal } from '../frame/modal.js';
import { ADMINS } from '../frame/registry.js';
import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';
import { toast } from '../frame/toast.js';
import { sortSheets } from './order.js';
import { pendingTicks, pendingTicksOn, pendingWarn } from './pending.js';
import { visibleSheets } from './sheets.js';

const sheetOf = (id) => BL.worksheets().find((w) => w.uuid === id) ?? null;
const jobsText = (n) => Tn(n, '{n} job', '{n} jobs');
const sheetsText = (n) => Tn(n, '{n} worksheet', '{n} worksheets');

// The message for a name, or '' when it can be used. Names are compared
// exactly; `self`, the worksheet being renamed, does not count as taken.
function nameProblem(name, self) {
  if (!name) return T('Please enter a name.');
  const taken = BL.worksheets().some((w) => w.uuid !== self && w.name === name);
  return taken ? T('A worksheet with that name already exists.') : '';
}

function nameDialog(title, button, value, self, save) {
  const body = `<label class="field"><span>${esc(T('Worksheet name'))}</span><input id="wsName" type="text" maxlength="200" value="${esc(value)}" placeholder="${esc(T('Name, e.g. Aberdour Monday'))}" autocomplete="off"></label>`;
  modal(title, body, [
    { label: T('Cancel') },
    {
      label: button,
      primary: true,
      run(dlg) {
        const name = dlg.querySelector('#wsName').value.trim();
        const problem = nameProblem(name, self);
        if (problem) {
          dlg.querySelector('#mmsg').textContent = problem;
          return true;
        }
        save(name);
        return undefined;
      },
    },
  ]);
}

// A new worksheet has no holders yet: a Show filter naming someone would hide it.
function newSheet() {
  nameDialog(T('New worksheet'), T('Create'), '', null, (name) => {
    const id = BL.newWorksheet(name);
    if (!visibleSheets().some((w) => w.uuid === id)) UI.wsFilter = 'all';
    UI.ws = id;
    render(true);
  });
}

export function renameSheet(id) {
  const w = sheetOf(id);
  if (!w) return;
  nameDialog(T('Rename worksheet'), T('Rename'), w.name, id, (name) => {
    if (sheetOf(id)) BL.renameWorksheet(id, name);
  });
}

// True (and says so) when any of `sheets` has ticks waiting for sign-off.
function signOffFirst(sheets) {
  const counts = pendingTicks();
  const waiting = sheets.filter((w) => counts.get(w.uuid));
  if (!waiting.length) return false;
  if (waiting.length === 1) {
    const [w] = waiting;
    toast(
      Tn(
        counts.get(w.uuid),
        'Sign this worksheet off first: {n} tick on “{name}” is still waiting for sign-off.',
        'Sign this worksheet off first: {n} ticks on “{name}” are still waiting for sign-off.',
        { name: w.name },
      ),
    );
  } else {
    toast(T('Sign these worksheets off first, their ticks are still waiting for sign-off: {names}.', { names: waiting.map((w) => w.name).join(', ') }));
  }
  return true;
}

// Deletes the worksheets that still exist, unless one has ticks waiting.
function deleteSheets(ids) {
  const sheets = ids.map(sheetOf).filter(Boolean);
  if (signOffFirst(sheets)) return false;
  for (const w of sheets) BL.deleteWorksheet(w.uuid);
  UI.ws = null;
  return true;
}

function deleteOpen() {
  const w = sheetOf(UI.ws);
  if (!w || signOffFirst([w])) return;
  confirmBox(T('Delete worksheet'), T('Delete “{name}”? The jobs themselves are not deleted.', { name: w.name }), T('Delete'), () => {
    deleteSheets([w.uuid]);
    render(true);
  });
}

function clearOpen() {
  const w = sheetOf(UI.ws);
  if (!w?.jobs.length) return;
  const text = T('Take all {jobs} off “{name}” and put them back in the due list? The worksheet itself stays.{pendingWarn}', {
    jobs: jobsText(w.jobs.length),
    name: w.name,
    pendingWarn: pendingWarn(pendingTicksOn(w.uuid)),
  });
  confirmBox(T('Clear worksheet'), text, T('Clear worksheet'), () => {
    for (const job of sheetOf(w.uuid)?.jobs ?? []) BL.removeJob(w.uuid, job);
    toast(T('Worksheet cleared'));
  });
}

// Counts every worksheet, also those the Show filter hides.
function deleteAll() {
  const all = BL.worksheets();
  if (!all.length || signOffFirst(all)) return;
  const text = T('Delete all {worksheets} and put every job back in the due list? Customers and their history are not affected.', { worksheets: sheetsText(all.length) });
  confirmBox(T('Delete all worksheets'), text, T('Delete all worksheets'), () => {
    if (!deleteSheets(BL.worksheets().map((w) => w.uuid))) return;
    UI.selWs.clear();
    toast(T('All worksheets deleted'));
    render(true);
  });
}

function deleteSelected() {
  const chosen = visibleSheets().filter((w) => UI.selWs.has(w.uuid));
  if (!chosen.length || signOffFirst(chosen)) return;
  const title = T('Delete {worksheets}', { worksheets: sheetsText(chosen.length) });
  const list = chosen.map((w) => `<b>${esc(w.name)}</b> (${esc(jobsText(w.jobs.length))})`).join(', ');
  const body = `<p>${list}.</p><p class="muted">${esc(T('Their jobs go back in the due list. The customers and their history are not affected.'))}</p>`;
  modal(title, body, [
    { label: T('Cancel') },
    {
      label: title,
      primary: true,
      run() {
        if (!deleteSheets(chosen.map((w) => w.uuid))) return;
        UI.selWs.clear();
        toast(T('{worksheets} deleted', { worksheets: sheetsText(chosen.length) }));
        render(true);
      },
    },
  ]);
}

function sortAZ() {
  sortSheets();
  toast(T('Worksheets are in alphabetical order'));
}

const removeJob = (el) => BL.removeJob(el.dataset.ws, el.dataset.job);

// The dialogs redraw what they change themselves.
const dialog = (run) => ({ run, roles: ADMINS, redraw: 'none' });

export const manageActions = {
  newws: dialog(newSheet),
  delws: dialog(deleteOpen),
  clearws: dialog(clearOpen),
  delallws: dialog(deleteAll),
  delsel: dialog(deleteSelected),
  sortws: { run: sortAZ, roles: ADMINS },
  rmjob: { run: removeJob, roles: ADMINS },
};
