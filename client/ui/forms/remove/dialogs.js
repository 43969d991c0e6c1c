// "Remove this job?" and "Remove this customer?".

import { removeCustomerRecords, removeJobRecords } from './records.js';
import { customerQuestion, jobRemovalText } from './texts.js';

export function removeJob(jobId) {
  const text = jobRemovalText(jobId);
  if (!text) return;
  confirmBox(T('Remove this job?'), text, T('Remove job'), () => {
    removeJobRecords([jobId]);
    toast(T('Job removed'));
  });
}

export function removeCustomer(custId) {
  const info = custInfo(custId);
  if (!info) return;
  confirmBox(T('Remove this customer?'), customerQuestion(info.name || '—', BL.customerBalance(custId)), T('Remove customer'), () => {
    removeCustomerRecords(custId);
    closeDrawer();
    toast(T('Customer removed'));
  });
}
