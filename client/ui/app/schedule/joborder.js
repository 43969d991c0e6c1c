// "Worksheet job order": the jobs of the open worksheet, one line each, with
// ▲ and ▼ to swap neighbours and "Reset to area order". Every step reads the
// worksheet afresh; once it has gone the buttons do nothing.

import { esc } from '../frame/esc.js';
import { modal } from '../frame/modal.js';
import { ADMINS } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { areaOrder, setSheetOrder } from './order.js';

const sheetOf = (id) => BL.worksheets().find((w) => w.uuid === id) ?? null;

function lineHTML(job, i, last) {
  const r = BL.row(job);
  const arrow = (step, sign, label, off) =>
    `<button type="button" class="btn small quiet" data-move="${step}" data-job="${esc(job)}" aria-label="${esc(label)}" title="${esc(label)}"${off ? ' disabled' : ''}>${sign}</button>`;
  return `<li class="joline"><span class="jopos num">${i + 1}</span><span class="jowho"><b>${esc(r?.name || '—')}</b> — ${esc(r?.addr || '')}</span>
<span class="jomoves">${arrow(-1, '▲', T('Move up'), i === 0)}${arrow(1, '▼', T('Move down'), i === last)}</span></li>`;
}

const linesHTML = (w) => w.jobs.map((job, i) => lineHTML(job, i, w.jobs.length - 1)).join('');

// Redrawn in place: same scroll, and the focus stays on the job's arrow (or
// its other arrow once this one is locked).
function redrawList(dlg, w, focus) {
  const list = dlg.querySelector('#joList');
  const top = list.scrollTop;
  list.innerHTML = linesHTML(w);
  list.scrollTop = top;
  if (!focus) return;
  const again = list.querySelector(`[data-job="${CSS.escape(focus.job)}"][data-move="${focus.step}"]`);
  const target = again && !again.disabled ? again : list.querySelector(`[data-job="${CSS.escape(focus.job)}"]:not([disabled])`);
  target?.focus();
}

function move(dlg, wsId, job, step) {
  const w = sheetOf(wsId);
  const at = w ? w.jobs.indexOf(job) : -1;
  const to = at + step;
  if (at < 0 || to < 0 || to >= w.jobs.length) return;
  const jobs = [...w.jobs];
  [jobs[at], jobs[to]] = [jobs[to], jobs[at]];
  setSheetOrder(wsId, jobs);
  redrawList(dlg, sheetOf(wsId), { job, step });
}

function jobOrderDialog() {
  const wsId = UI.ws;
  const w = sheetOf(wsId);
  if (!w?.jobs.length) return;
  const body = `<p class="muted jointro">${esc(T('{name} · the order jobs are worked and printed', { name: w.name }))}</p>
<ol id="joList" class="joblist" aria-label="${esc(T('Worksheet job order'))}">${linesHTML(w)}</ol>`;
  const reset = (dlg) => {
    const now = sheetOf(wsId);
    if (now) {
      setSheetOrder(wsId, areaOrder(now.jobs));
      redrawList(dlg, sheetOf(wsId));
    }
    return true; // stays open
  };
  modal(T('Worksheet job order'), body, [{ label: T('Reset to area order'), run: reset }, { label: T('Done'), primary: true }], (dlg) => {
    dlg.classList.add('jobordermodal');
    dlg.querySelector('#joList').addEventListener('click', (e) => {
      const b = e.target.closest('button[data-move]');
      if (b && !b.disabled) move(dlg, wsId, b.dataset.job, Number(b.dataset.move));
    });
  });
}

export const jobOrderActions = { joborder: { run: jobOrderDialog, roles: ADMINS, redraw: 'none' } };
