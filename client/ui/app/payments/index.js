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

// the payment form, for Areas
export { payDialog } from './payform.js';
