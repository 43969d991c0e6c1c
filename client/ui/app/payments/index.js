// Payments, visits and balance adjustments: the forms, the pop-over box they
// open in, and the actions that open them.

import { registerActions } from '../frame/actions.js';
import { paycust, paysheet, workerPay } from './actions.js';
import { adjustDialog } from './adjust.js';
import { visitDialog } from './visit.js';

registerActions('both', { wpay: workerPay });
registerActions('admin', { paycust, paysheet, visitcust: visitDialog, adjcust: adjustDialog });

export { payDialog } from './payform.js';
export { popForm } from './popform.js';
export { closePop, payPop } from '../kit/popbox.js';
export { eodHint, eodPaySuggestion } from './suggest.js';
export { adjustDialog, visitDialog };
