// Ticking off, End of Day and hand-in: the actions of a worksheet's rows and
// of the End of Day bar, and what the worksheet screen draws from here.

import { ADMINS, SIGNED_IN, withRoles } from '../frame/registry.js';
import { UI, workDate } from '../frame/state.js';
import { priceActions } from './dayprice.js';
import { eodActions, workDateChange } from './eod.js';
import { finishEod } from './finish.js';
import { handinActions } from './handin.js';
import { clearDoneForDate, markAllDone } from './markall.js';
import { tickActions } from './tick.js';
import { workerPay } from './workerpay.js';

// The worksheet under review, for the bar's buttons.
const underReview = () => BL.worksheets().find((w) => w.uuid === UI.eod) ?? null;
const withSheet = (fn) => () => {
  const w = underReview();
  if (w) return fn(w, workDate());
  return undefined;
};

export const tickingPart = {
  name: 'ticking',
  roles: SIGNED_IN,
  fields: {
    eod: null, // the worksheet under End of Day review
    paid: () => new Map(), // jobs known paid, by worksheet and date
  },
  actions: {
    ...tickActions,
    ...handinActions,
    wpay: workerPay,
    ...withRoles(ADMINS, {
      ...priceActions,
      ...eodActions,
      markall: withSheet(markAllDone),
      cleardone: withSheet(clearDoneForDate),
      eodfinish: withSheet(finishEod),
    }),
  },
  changes: [{ on: '#wd', run: workDateChange, redraw: 'forced' }],
};

// what the worksheet screen draws from here
export { eodBarHTML, inEod } from './eod.js';
export { ensurePaid } from './paidmarks.js';
