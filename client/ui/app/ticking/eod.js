// End of Day: the admin's review of one worksheet for one work date, and the
// bar above its rows.

import { esc } from '../frame/esc.js';
import { UI, isAdmin } from '../frame/state.js';
import { render } from '../frame/render.js';
import { dateBox, dateValue } from '../kit/datebox.js';

export function leaveEod() {
  UI.eod = null;
  UI.date = null;
}

// End of Day belongs to the open worksheet and to admins: a draw that finds
// otherwise leaves it. Answers whether `open` is under review.
export function inEod(open) {
  if (UI.eod && (UI.eod !== open?.uuid || !isAdmin())) leaveEod();
  return UI.eod != null && UI.eod === open?.uuid;
}

// The ticks that still count on the work date: not signed off, or dated it.
export const countingTicks = (job, date) =>
  BL.ticks(job).filter((t) => t.data.signoff == null || t.data.entry_date === date);

export const doneJobs = (w, date) =>
  w.jobs.filter((j) => countingTicks(j, date).some((t) => t.data.kind === 'complete')).length;

// Payment events booked to the worksheet's jobs and dated the work date.
export function sheetPayments(w, date) {
  const out = [];
  for (const job of w.jobs) {
    const customer = BL.get('job', job)?.data.customer;
    if (customer == null) continue;
    for (const e of BL.eventsFor(customer)) {
      if (e.data.kind === 'payment' && e.data.job === job && e.data.entry_date === date) out.push(e);
    }
  }
  return out;
}

export const collected = (w, date) => sheetPayments(w, date).reduce((s, e) => s + Math.abs(e.data.amount_pence || 0), 0);

export function eodBarHTML(w, date) {
  const button = (act, label, title, primary = false) =>
    `<button type="button" class="btn small${primary ? ' primary' : ''}" data-act="${act}"${title ? ` title="${esc(title)}"` : ''}>${esc(label)}</button>`;
  const progress = T('{doneJobs} of {length} done', { doneJobs: doneJobs(w, date), length: w.jobs.length });
  return `<div class="eodbar" role="group" aria-labelledby="eodTitle">
<b id="eodTitle">${esc(T('End of Day'))}</b>
<label class="eoddate">${esc(T('for'))} ${dateBox('wd', date, { label: T('Work date'), title: T('If you are recording this a few days after the work, set the date it was actually done first') })}</label>
<span class="eodstat"><span class="eodprog" role="status">${esc(progress)}</span>
<span class="eodcash">${esc(T('{amount} collected', { amount: gbp(collected(w, date)) }))}</span></span>
${button('markall', T('Mark all done'))}
${button('cleardone', T('Clear done for this date'), T('Remove wrongly dated ticks for the date set above'))}
<span class="grow"></span>
${button('eodcancel', T('Back'), T('Leave End of Day without finishing: the ticks stay waiting'))}
${button('eodfinish', T('OK — finish'), T('Makes the ticks final and takes the done and not-done jobs off the worksheet'), true)}
</div>`;
}

function eod() {
  if (!UI.ws) return;
  UI.eod = UI.ws;
  render(true);
}

function eodcancel() {
  leaveEod();
  render(true);
}

export const eodActions = { eod, eodcancel };

// The work date box: a cleared box means today again.
export function workDateChange(box) {
  UI.date = dateValue(box) || null;
}
