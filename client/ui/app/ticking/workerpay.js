// A worker's "Payment" on a worksheet row: what the server says is owed and
// how the customer usually pays, then the payment form. The row's paid mark
// follows from the payment itself, waiting or confirmed.

import { workDate } from '../frame/state.js';
import { syncNow } from '../frame/syncnow.js';
import { liveButton } from '../kit/popbox.js';
import { payDialog } from '../payments/payform.js';
import { workerDue } from '../payments/suggest.js';
import { toast } from '../frame/toast.js';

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
  }, liveButton(el) ?? el); // the list may have been redrawn while the server was asked
}
