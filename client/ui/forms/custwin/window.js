// The customer window "Edit customer and job": the customer and one job side
// by side, every note, and the Maintain overview, in three tabs of one fixed
// size. Switching tabs only shows and hides panes, so nothing typed is lost.

import { esc } from '../../app/frame/esc.js';
import { firstActiveJob } from '../../app/display/jobs.js';
import { removeCustomer } from '../remove/dialogs.js';
import { detailsPane, wireDetails } from './details.js';
import { followHistory, forgetClosedHistory } from './maintain.js';
import { notesPane } from './notes.js';
import { showNotices } from './notices.js';
import { saveWindow } from './save.js';

const TAB_LABELS = /* i18n */ { details: 'Details', notes: 'Notes', maint: 'Maintain' };
const TABS = Object.keys(TAB_LABELS);

let stopListening = null;
let closesWithModal = false;

function stop() {
  stopListening?.();
  stopListening = null;
}

function tabsHtml() {
  const tab = (key, i) =>
    `<button type="button" role="tab" class="cw-tab" id="cw_tab_${key}" data-tab="${key}" aria-controls="cw_${key}" aria-selected="${i === 0}"${i ? ' tabindex="-1"' : ''}>${esc(T(TAB_LABELS[key]))}</button>`;
  return `<div class="cw-tabs" role="tablist" aria-label="${esc(T('Edit customer and job'))}">${TABS.map(tab).join('')}</div>`;
}

function body(win) {
  const pane = (key, html, shown) =>
    `<div class="cw-pane" role="tabpanel" id="cw_${key}" aria-labelledby="cw_tab_${key}" tabindex="0"${shown ? '' : ' hidden'}>${html}</div>`;
  return tabsHtml() + pane('details', detailsPane(win), true) + pane('notes', notesPane(win.custId, win.jobs), false) + pane('maint', `<div id="cw_overview">${overviewHTML(win.custId)}</div><div id="cw_notices"></div>`, false);
}

function showTab(dlg, key, focus) {
  for (const k of TABS) {
    const on = k === key;
    const tab = dlg.querySelector(`#cw_tab_${k}`);
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    dlg.querySelector(`#cw_${k}`).hidden = !on;
    if (on && focus) tab.focus();
  }
}

// Clicks on a tab, and the arrow keys along the tab row.
function wireTabs(dlg) {
  const row = dlg.querySelector('.cw-tabs');
  row.addEventListener('click', (e) => {
    const tab = e.target.closest('[data-tab]');
    if (tab) showTab(dlg, tab.dataset.tab, false);
  });
  row.addEventListener('keydown', (e) => {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
    if (!step) return;
    const at = TABS.findIndex((k) => k === e.target.dataset.tab);
    showTab(dlg, TABS[(at + step + TABS.length) % TABS.length], true);
  });
}

export function editCombined(custId, jobId) {
  if (!BL.get('customer', custId)) return;
  const jobs = BL.custIdx().job.get(custId) ?? [];
  const shown = (jobs.find((j) => j.uuid === jobId) || firstActiveJob(jobs))?.uuid ?? null;
  const win = { custId, jobs: jobs.map((j) => j.uuid), shown };
  forgetClosedHistory();
  if (!closesWithModal) {
    onModalClose(stop);
    closesWithModal = true;
  }
  modal(
    T('Edit customer and job'),
    body(win),
    [
      { label: T('Cancel') },
      {
        label: T('Save'),
        primary: true,
        run(dlg) {
          // a failed check is about the Details fields: show them with the message
          const keep = saveWindow(dlg, win);
          if (keep) showTab(dlg, 'details', false);
          return keep;
        },
      },
      {
        label: T('Remove customer…'),
        run() {
          closeModal();
          removeCustomer(custId);
          return true;
        },
      },
    ],
    (dlg) => {
      dlg.classList.add('custwin');
      wireTabs(dlg);
      wireDetails(dlg, win);
      stopListening = followHistory(dlg, custId);
      showNotices(dlg, custId);
    },
  );
}
