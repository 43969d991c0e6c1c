// The Forms module's actions, each opening its form or dialog. Elements carry
// the customer in `data-cu` (or `data-cust`) and the job in `data-job`; a job
// alone names its customer.

import { editCombined } from './custwin/window.js';
import { toggleJob } from './job/toggle.js';
import { newCustomer } from './newcust/dialog.js';
import { removeJob } from './remove/dialogs.js';
import { addWorkDone } from './workdone/dialog.js';

function customerOf(el) {
  const { cu, cust, job } = el.dataset;
  return cu || cust || (job ? BL.get('job', job)?.data.customer : null) || null;
}

export const formActions = {
  newcust: () => newCustomer(),
  editcust: (el) => editCombined(customerOf(el), null),
  editjob: (el) => editCombined(customerOf(el), el.dataset.job),
  addjob: (el) => addWorkDone(customerOf(el)),
  togglejob: (el) => toggleJob(el.dataset.job),
  rmjob2: (el) => removeJob(el.dataset.job),
};
