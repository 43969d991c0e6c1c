// "New customer": a customer and, optionally, their first job in one go. The
// job is read and checked before the customer is saved, so a wrong price
// never leaves a customer without their job.

import { customerBody } from '../customer/body.js';
import { saveCustomer } from '../customer/save.js';
import { wireJob } from '../frequency/dialog.js';
import { createJob, readJob } from '../job/read.js';

function addCustomer(dlg) {
  const withJob = dlg.querySelector('#f_addjob').checked;
  const job = withJob ? readJob(dlg) : null;
  if (withJob && !job) return true;
  const id = saveCustomer(dlg, null);
  if (id === false) return true;
  if (job) createJob(id, job);
  toast(T('Customer added'));
  UI.q = '';
  closeModal();
  render(true);
  globalThis.openDrawer?.(id);
  return undefined;
}

function wire(dlg) {
  const box = dlg.querySelector('#f_addjob');
  const section = dlg.querySelector('#f_jobsec');
  box.addEventListener('change', () => {
    section.hidden = !box.checked;
  });
  wireJob(dlg, null);
}

// A company without a service or an area is sent to the first-time guide's step instead.
export function newCustomer() {
  if (globalThis.Admin?.guideBlock?.()) return;
  modal(
    T('New customer'),
    customerBody(null, true),
    [{ label: T('Cancel') }, { label: T('Add customer'), primary: true, run: addCustomer }],
    wire,
  );
}
