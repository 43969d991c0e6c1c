// The Forms module's actions (`Forms.click`): answers whether the action is
// the module's.

import { toggleJob } from './job/toggle.js';
import { newCustomer } from './newcust/dialog.js';

const ACTIONS = {
  newcust: () => newCustomer(),
  togglejob: (el) => toggleJob(el.dataset.job),
};

export function click(act, el) {
  const fn = ACTIONS[act];
  if (!fn) return false;
  fn(el);
  return true;
}
