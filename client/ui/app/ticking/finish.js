// Finishing End of Day: payments of the day without a method are pointed out
// first, everything waiting is sent, then the server signs the worksheet off.

import { esc } from '../frame/esc.js';
import { custInfo } from '../display/index.js';
import { syncNow } from '../frame/syncnow.js';
import { sheetPayments, leaveEod } from './eod.js';
import { toast } from '../frame/toast.js';
import { modal } from '../frame/modal.js';
import { render } from '../frame/render.js';

// The day's payments on the worksheet whose method is missing or unknown.
export function eodNoMethod(w, date) {
  const methods = new Set(BL.payMethods().map((m) => m.uuid));
  return sheetPayments(w, date).filter((e) => !methods.has(e.data.payment_method));
}

function askAboutMethods(w, date, missing) {
  const lines = missing.map((e) => {
    const c = custInfo(e.data.customer);
    const name = c?.name || c?.addr || '—';
    return `<li>${esc(name)} — ${esc(gbp(Math.abs(e.data.amount_pence || 0)))}</li>`;
  });
  const chip = `<b>${esc(T('No method'))}</b>`;
  const body = `<p>${esc(Tn(missing.length, '{n} payment has no payment method recorded:', '{n} payments have no payment method recorded:'))}</p>
<ul class="nomethods">${lines.join('')}</ul>
<p>${T('Go back and click each amber {chip} chip to set how it was paid, or finish without them.', { chip })}</p>`;
  modal(T('Payments with no method'), body, [
    { label: T('Finish anyway'), run: () => void finishEod(w, date, { anyway: true }) },
    { label: T('Go back'), primary: true },
  ]);
}

export function finishMessage(answer) {
  if (!answer?.events) return T('End of Day saved — nothing had been ticked');
  const jobs = Tn(answer.jobs_updated || 0, '{n} job', '{n} jobs');
  return T('End of Day saved — {jobs} updated, {n} taken off the worksheet', { jobs, n: answer.removed_from_worksheet || 0 });
}

let finishing = false;

export async function finishEod(w, date, { anyway = false } = {}) {
  if (finishing) return;
  if (!anyway) {
    const missing = eodNoMethod(w, date);
    if (missing.length) {
      askAboutMethods(w, date, missing);
      return;
    }
  }
  finishing = true;
  try {
    await syncNow();
    if (BL.pending() > 0) {
      toast(BL.S.online === false ? T('You need signal to finish End of Day.') : T('Still sending your changes: try again in a moment.'));
      return;
    }
    let answer;
    try {
      answer = await BL.signOff(w.uuid);
    } catch (e) {
      toast(e?.offline ? T('You need signal to finish End of Day.') : e?.message || String(e));
      return;
    }
    toast(finishMessage(answer));
    leaveEod();
    render(true);
  } finally {
    finishing = false;
  }
}
