// The worksheet screen: the Schedule for an admin (due list, building bar,
// the open worksheet, filter bar and tabs) and "My worksheets" for a worker.

import { $ } from '../frame/dom.js';
import { patchChildren } from '../frame/patch.js';
import { esc } from '../frame/esc.js';
import { ICON } from '../frame/icons.js';
import { dueLegendHTML, fmtDur, workDate } from '../display/index.js';
import { UI, isAdmin, isoDate } from '../frame/state.js';
import { adminRowHTML } from './adminrow.js';
import { dueGroups } from './due/groups.js';
import { dueHTML, selValue } from './due/draw.js';
import { dueShown, foldButtonHTML } from './due/fold.js';
import { ensureWorkers, filterSelect } from './filter.js';
import { currentSheets, doneCount, handinOf, outstanding } from './sheets.js';
import { armRowDrag } from './rowdrag.js';
import { armTabDrag } from './tabdrag.js';
import { keepTabInView, tabsPart } from './tabs.js';
import { rowHTML } from './workerrow.js';
import { ensurePaid, eodBarHTML, inEod } from '../ticking/index.js';

const button = (act, label, { disabled = false, primary = false, title = '' } = {}) =>
  `<button type="button" class="btn small${primary ? ' primary' : ''}" data-act="${act}"${disabled ? ' disabled' : ''}${title ? ` title="${esc(title)}"` : ''}>${esc(label)}</button>`;

// The right-hand group acts on the due list's selection, so it folds with it.
function buildBar(all, open, selN, groups) {
  const selection = groups ? `<span class="grow"></span>
<span class="selvalue">${esc(T('Total Selected:'))} <b class="amt">${esc(gbp(selValue(groups)))}</b></span>
<label class="check newsheet"><input type="checkbox" id="newSheetChk"${UI.newSheet ? ' checked' : ''}> ${esc(T('New worksheet:'))}</label>
${button('addto', T('Add To Worksheet'), { primary: true })}` : '';
  return `<div class="buildbar">
<button type="button" class="btn small" data-act="newws">${ICON.add}${esc(T('Add Worksheet'))}</button>
${button('clearws', T('Clear Worksheet'), { disabled: !open?.jobs.length })}
${button('delws', T('Delete Worksheet'), { disabled: !open })}
${button('delallws', T('Delete All Worksheets'), { disabled: !all.length })}
${selN ? button('delsel', T('Delete selected ({selN})', { selN })) : ''}
${selection}
</div>`;
}

function adminTable(w, date) {
  const eod = UI.eod === w.uuid;
  const heads = [['c-no', '#'], ['c-due', T('Due Date')], ['c-area', T('Area')], ['c-det', T('Details')], ['c-svc', T('Service')],
    ['c-last', T('Last Completed')], ['c-freq', T('Frequency')], ['c-dur', T('Duration')], ['c-price', T('Price')], ['c-owed', T('Owed')], ['c-act', '']];
  const rows = w.jobs.map((j, i) => adminRowHTML(w.uuid, j, i, date, eod)).join('');
  return `<table class="sgrid admin${eod ? ' eod' : ''}"><thead><tr>${heads.map(([c, h]) => `<th class="${c}" scope="col">${esc(h)}</th>`).join('')}</tr></thead><tbody>${rows}</tbody></table>`;
}

function workerTable(w, date) {
  const locked = Boolean(handinOf(w));
  const perms = BL.myPerms();
  if (perms.record_payments) ensurePaid(w.uuid, date);
  const rows = w.jobs.map((j) => rowHTML(w.uuid, j, date, locked, perms)).join('');
  return `<table class="sgrid worker"><thead><tr><th class="c-tick" scope="col"><span class="sr">${esc(T('Done'))}</span></th><th class="c-due" scope="col">${esc(T('Due'))}</th><th class="c-det" scope="col">${esc(T('Details'))}</th><th class="c-act" scope="col"><span class="sr">${esc(T('Actions'))}</span></th></tr></thead><tbody>${rows}</tbody></table>`;
}

function adminFoot(w, date, selN) {
  const value = w.jobs.reduce((s, j) => s + BL.effPrice(BL.get('job', j)?.data, date), 0);
  const minutes = w.jobs.reduce((s, j) => s + (Number(BL.get('job', j)?.data.duration_minutes) || 0), 0);
  const empty = !w.jobs.length;
  return `<div class="sheetfoot">
<div class="grp">${button('joborder', T('Worksheet Job Order'), { disabled: empty })}</div>
<div class="grp totals"><span>${esc(T('No. of Jobs:'))} <b class="num">${w.jobs.length}</b></span><span>${esc(T('Duration:'))} <b class="num">${esc(fmtDur(minutes))}</b></span><span>${esc(T('Value:'))} <b class="amt">${esc(gbp(value))}</b></span></div>
<div class="grp">${UI.eod === w.uuid ? '' : button('eod', T('End of Day'), { disabled: empty })}${selN ? button('printsel', T('Print selected ({selN})', { selN })) : ''}${button('printall', T('Print All Worksheets'))}${button('printws', T('Print Worksheet'), { primary: true })}</div>
</div>`;
}

function workerFoot(w) {
  if (handinOf(w)) {
    return `<div class="sheetfoot"><span class="chip ok">${ICON.tick}${esc(T('Handed in to your admin'))}</span>${button('unhandin', T('Take it back'))}</div>`;
  }
  return `<div class="sheetfoot">${button('handin', T('Finished for the day'), { primary: true, disabled: !w.jobs.length })}</div>`;
}

function sheetPanel(w, date, admin, selN) {
  let bar = '';
  if (admin && UI.eod === w.uuid) bar = eodBarHTML(w, date);
  else if (!admin) bar = `<div class="daybar"><span>${esc(fmtWeekdayLong(new Date(`${date}T12:00:00`)))}</span> <b>${esc(T('{doneJobs} of {length} done', { doneJobs: doneCount(w, date), length: w.jobs.length }))}</b></div>`;
  const empty = admin ? T('No jobs on this worksheet yet. Tick jobs in the due list, then press “Add To Worksheet”.') : T('Nothing on this worksheet.');
  const table = w.jobs.length ? (admin ? adminTable(w, date) : workerTable(w, date)) : `<p class="muted sheetempty">${esc(empty)}</p>`;
  return `<section id="sheetPanel" class="panel sheetpanel" aria-label="${esc(w.name)}">${bar}<div id="scSheetWrap" class="scroll">${table}</div>${admin ? adminFoot(w, date, selN) : workerFoot(w)}</section>`;
}

function noSheet(admin) {
  const text = admin ? T('No worksheets yet. Create one with “Add Worksheet”.') : T('No worksheets have been given to you yet. Ask your admin.');
  return `<div class="panel sheetpanel none"><p class="muted" role="status">${esc(text)}</p></div>`;
}

function outstandingLine(list, date) {
  if (!list.length) return '<p class="outstanding"></p>';
  const jobs = Tn(outstanding(list, date), '{n} job', '{n} jobs');
  const sheets = Tn(list.length, '{n} worksheet', '{n} worksheets');
  return `<p class="outstanding muted">${esc(T('{jobs} outstanding across {sheets}', { jobs, sheets }))}</p>`;
}

// Only the parts whose markup changed are replaced, unless the redraw is forced.
export function renderWork(main, forced) {
  const admin = isAdmin();
  const all = BL.worksheets();
  const ids = new Set(all.map((w) => w.uuid));
  for (const id of UI.selWs) if (!ids.has(id)) UI.selWs.delete(id);
  const list = currentSheets();
  const open = list.find((w) => w.uuid === UI.ws) ?? null;
  inEod(open);
  const date = workDate();
  const selN = list.filter((w) => UI.selWs.has(w.uuid)).length;
  if (admin) ensureWorkers();

  const head = admin ? `${dueLegendHTML()}${foldButtonHTML()}` : '';
  const parts = [`<div class="sched-head"><h1 class="title">${esc(admin ? T('Scheduling') : T('My worksheets'))}</h1>${head}</div>`];
  // a worker's tabs come first, above the thumb, rather than under a long list
  if (!admin) parts.push(tabsPart(list, date, admin));
  if (admin) {
    const today = isoDate(new Date());
    const groups = dueShown() ? dueGroups(today) : null;
    if (groups) parts.push(`<div id="scDue" class="panel duepanel">${dueHTML(groups, today)}</div>`);
    // End of Day reviews one worksheet: building waits, with the due list, until it is brought back
    if (groups || !UI.eod) parts.push(buildBar(all, open, selN, groups));
  }
  parts.push(open ? sheetPanel(open, date, admin, selN) : noSheet(admin));
  // an admin's outstanding line shares its row with the filter bar when the window is wide enough
  if (admin) parts.push(`<div class="sheetmeta">${outstandingLine(list, date)}${filterSelect(all, list, open)}</div>`, tabsPart(list, date, admin));
  else parts.push(outstandingLine(list, date));

  const strip = $('wsTabs');
  const before = strip ? { left: strip.scrollLeft, top: strip.scrollTop } : null;
  if (forced) main.replaceChildren();
  const isNew = patchChildren(main, [{ open: `<section class="sched${admin ? ' admin' : ' worker'}">`, close: '</section>', items: parts }]);
  const tabs = $('wsTabs');
  if (isNew(tabs?.querySelector('.wstab.on')) || isNew(tabs)) keepTabInView(tabs, isNew(tabs) ? before : null);
  if (!admin) return;
  const panel = $('sheetPanel');
  if (open && UI.eod !== open.uuid && isNew(panel)) armRowDrag(open.uuid);
  if (isNew(tabs)) armTabDrag();
}
