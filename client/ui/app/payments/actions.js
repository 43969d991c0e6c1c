// Where payments are opened from: a customer's "Record payment", an admin's
// worksheet row in End of Day, and a worker's row.

import { UI, workDate } from '../frame/state.js';
import { syncNow } from '../frame/syncnow.js';
import { markPaid } from '../ticking/paidmarks.js';
import { raiseHistory } from './history.js';
import { payDialog } from './payform.js';
import { liveButton } from '../kit/popbox.js';
import { eodPaySuggestion, eodHint, workerDue } from './suggest.js';

// Books the payment to the customer, starting from what they owe.
export function paycust(el) {
  const customer = el.dataset.cu;
  const owes = Math.max(0, BL.customerBalance(customer));
  const hint = owes > 0 ? T('Owes {amount}. Change the amount for a part payment.', { amount: gbp(owes) }) : '';
  payDialog({
    customer,
    pence: owes,
    hint,
    save(cu, job, p, method, date) {
      BL.pay(cu, job, p, method, date);
      raiseHistory();
    },
  }, el);
}

export function paysheet(el) {
  const { job, cu } = el.dataset;
  const s = eodPaySuggestion(job, workDate());
  payDialog({ customer: cu, job, pence: s.amount, hint: eodHint(s), title: T('Payment received') }, el);
}


export async function workerPay(el) {
  const { ws, job, cu } = el.dataset;
  const date = workDate();
  let answer;
  try {
    await syncNow();
    answer = await BL.owed(ws, date);
  } catch (e) {
    toast(e?.offline ? T('You need signal to record a payment.') : e?.message || String(e));
    return;
  }
  const due = workerDue(answer, job, cu, date);
  payDialog({
    customer: cu,
    job,
    pence: due.pence,
    hint: due.hint,
    method: due.method,
    title: T('Payment received'),
    simple: true,
    save(c, j, p, method, day) {
      markPaid(ws, day, j);
      UI.lastKey = ''; // the next redraw shows the mark
      BL.pay(c, j, p, method, day);
    },
  }, liveButton(el) ?? el); // the list may have been redrawn while the server was asked
}
