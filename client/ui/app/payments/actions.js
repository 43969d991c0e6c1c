// Where payments are opened from: a customer's "Record payment" and an
// admin's worksheet row in End of Day.

import { workDate } from '../frame/state.js';
import { raiseHistory } from './history.js';
import { payDialog } from './payform.js';
import { eodPaySuggestion, eodHint } from './suggest.js';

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
