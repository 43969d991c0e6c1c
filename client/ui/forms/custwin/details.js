// The Details tab: the customer fields beside the fields of the job shown, with
// a picker when the customer has jobs (its last entry starts a further job) and
// an opt-in box when they have none.

import { esc } from '../../app/frame/esc.js';
import { customerBody } from '../customer/body.js';
import { customerDetails } from '../customer/records.js';
import { wireJob } from '../frequency/dialog.js';
import { jobBody } from '../job/body.js';
import { jobLabel } from '../job/defaults.js';

export const NEW_JOB = 'new';

export const shownRec = (shown) => (shown && shown !== NEW_JOB ? BL.get('job', shown) : null);

function picker(win) {
  const entries = win.jobs
    .map((id) => BL.get('job', id))
    .filter(Boolean)
    .map((j) => `<option value="${esc(j.uuid)}"${j.uuid === win.shown ? ' selected' : ''}>${esc(jobLabel(j.data))}</option>`);
  entries.push(`<option value="${NEW_JOB}"${win.shown === NEW_JOB ? ' selected' : ''}>${esc(T('+ Add another job'))}</option>`);
  return `<label class="field cw-pick"><span>${esc(T('Job'))}</span><select id="cj_pick">${entries.join('')}</select></label>`;
}

export function detailsPane(win) {
  const head = win.jobs.length
    ? picker(win)
    : `<label class="check cw-addjob"><input type="checkbox" id="f_addjob"> ${esc(T('Add a job for this customer'))}</label>`;
  return `<div class="cw-cols">
<section class="cw-col" aria-labelledby="cw_h_cust"><h3 class="cw-h" id="cw_h_cust">${esc(T('Customer'))}</h3>${customerBody(customerDetails(win.custId))}</section>
<section class="cw-col" aria-labelledby="cw_h_job"><h3 class="cw-h" id="cw_h_job">${esc(T('Job'))}</h3>${head}
<div id="cw_job"${win.jobs.length ? '' : ' hidden'}>${jobBody(shownRec(win.shown))}</div></section>
</div>`;
}

// The job fields of whatever the picker shows, with a fresh Frequency choice;
// what was typed in the job fields before is dropped.
function showJob(dlg, win) {
  const rec = shownRec(win.shown);
  dlg.querySelector('#cw_job').innerHTML = jobBody(rec);
  wireJob(dlg, rec?.data ?? null);
}

export function wireDetails(dlg, win) {
  wireJob(dlg, shownRec(win.shown)?.data ?? null);
  const pick = dlg.querySelector('#cj_pick');
  pick?.addEventListener('change', () => {
    win.shown = pick.value;
    showJob(dlg, win);
  });
  const optIn = dlg.querySelector('#f_addjob');
  optIn?.addEventListener('change', () => {
    dlg.querySelector('#cw_job').hidden = !optIn.checked;
  });
}
