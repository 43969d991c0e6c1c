// A job's History window: its carried-over entries (up to 2000) and every
// event of the job, not-done ticks included, newest first.

import { esc } from '../frame/esc.js';
import { addressLine, custInfo } from '../display/index.js';
import { serviceName } from '../payments/joblabel.js';
import { onModalClose } from '../frame/modal.js';
import { UI } from '../frame/state.js';
import { fit24 } from './fit24.js';
import { historyHTML } from './list.js';
import { byDateNewest, eventRow, ledgerRow } from './rows.js';
import { modal } from '../frame/modal.js';
import { freqLabel } from '../display/frequency.js';

// the window's job is forgotten with the window
onModalClose(() => {
  UI.histJob = undefined;
});

export function jobHistoryRows(jobId, ledger) {
  const cu = BL.get('job', jobId)?.data.customer ?? null;
  const old = (ledger?.entries ?? []).map((e) => ledgerRow(e, cu));
  return byDateNewest(old.concat(BL.eventsAll(jobId).map(eventRow)));
}

export async function renderJobHistoryBody(jobId) {
  const cu = BL.get('job', jobId)?.data.customer;
  const ledger = cu == null ? null : await BL.jobLedger(cu, jobId);
  const body = document.getElementById('jhbody');
  if (UI.histJob !== jobId || !body) return; // closed, or showing another job by now
  const rows = jobHistoryRows(jobId, ledger);
  body.removeAttribute('aria-busy');
  body.innerHTML = rows.length
    ? historyHTML(rows, { capped: true, inJob: true })
    : `<p class="muted">${esc(T('No history recorded.'))}</p>`;
  fit24(body);
}

export function openJobHistory(jobId) {
  const rec = BL.get('job', jobId);
  if (!rec) return;
  const job = rec.data;
  const c = custInfo(job.customer);
  const about = [serviceName(job), freqLabel(job), addressLine(c)].filter(Boolean).join(' · ');
  modal(T('History'), `<p class="jhwho"><b>${esc(c?.name || '—')}</b></p><p class="muted jhabout">${esc(about)}</p>
<div id="jhbody" class="jhbody" aria-busy="true"><p class="muted">${esc(T('Loading history…'))}</p></div>`,
  [{ label: T('Close'), primary: true }]);
  // set once the window is open: opening it closed any window before
  UI.histJob = jobId;
  renderJobHistoryBody(jobId);
}
