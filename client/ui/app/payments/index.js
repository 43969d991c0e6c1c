// Payments, visits and balance adjustments: the forms, and the actions of an
// admin's buttons that open them.

import { ADMINS } from '../frame/registry.js';
import { paycust, paysheet } from './actions.js';
import { adjustDialog } from './adjust.js';
import { visitDialog } from './visit.js';

export const paymentsPart = {
  name: 'payments',
  roles: ADMINS,
  actions: { paycust, paysheet, visitcust: visitDialog, adjcust: adjustDialog },
};

export { payDialog } from './payform.js';
export { popForm } from './popform.js';
export { closePop, payPop } from '../kit/popbox.js';
export { eodHint, eodPaySuggestion } from './suggest.js';
export { adjustDialog, visitDialog };
