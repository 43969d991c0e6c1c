// The drawer's and the history's actions.

import { confirmBox } from '../frame/modal.js';
import { closeDrawer, openDrawer } from './drawer.js';
import { openHistoryEdit } from './editbox.js';
import { openJobHistory } from './jobhist.js';
import { HR } from './list.js';
import { eventRow } from './rows.js';
import { sendStatement } from './statement.js';
import { toast } from '../frame/toast.js';

// The customer named by the element, or the customer of the job it names.
export function customerOf(el) {
  const { cust, cu, job } = el.dataset;
  if (cust || cu) return cust || cu;
  return job ? BL.get('job', job)?.data.customer ?? null : null;
}

function opencust(el) {
  const cu = customerOf(el);
  if (cu != null) openDrawer(cu);
}

function voidev(el) {
  const id = el.dataset.ev;
  const rec = BL.get('event', id);
  if (!rec) return;
  const title = rec.data.kind === 'payment' ? T('Remove this payment?') : T('Remove this entry?');
  confirmBox(title, T('It is taken off the customer’s balance.'), T('Remove'), () => {
    BL.remove('event', id);
    toast(T('Removed'));
  });
}

function histedit(el) {
  const row = HR.get(`${el.dataset.ent}:${el.dataset.uuid}`);
  if (row) openHistoryEdit(el, row);
}

// An admin's worksheet payment chip: the same box on that payment event.
function payedit(el) {
  const rec = BL.get('event', el.dataset.ev);
  if (!rec) return;
  if (rec.local) {
    toast(T('Still sending your changes: try again in a moment.'));
    return;
  }
  openHistoryEdit(el, { ...eventRow(rec), details: '' });
}

export const customerActions = {
  opencust,
  closedrawer: closeDrawer,
  voidev,
  histedit,
  payedit,
  jobhist: (el) => openJobHistory(el.dataset.job),
  stmtcust: sendStatement,
};
