// Ticking off, End of Day and hand-in: the actions of a worksheet's rows and
// of the End of Day bar, and what the worksheet screen draws from here.

import { registerActions } from '../frame/actions.js';
import { registerChange } from '../frame/dispatch.js';
import { UI, workDate } from '../frame/state.js';
import { priceActions } from './dayprice.js';
import { eodActions, workDateChange } from './eod.js';
import { finishEod } from './finish.js';
import { handinActions } from './handin.js';
import { clearDoneForDate, markAllDone } from './markall.js';
import { tickActions } from './tick.js';

// The worksheet under review, for the bar's buttons.
const underReview = () => BL.worksheets().find((w) => w.uuid === UI.eod) ?? null;
const withSheet = (fn) => () => {
  const w = underReview();
  if (w) return fn(w, workDate());
  return undefined;
};

registerActions('both', { ...tickActions, ...handinActions });
registerActions('admin', {
  ...priceActions,
  ...eodActions,
  markall: withSheet(markAllDone),
  cleardone: withSheet(clearDoneForDate),
  eodfinish: withSheet(finishEod),
});
registerChange(workDateChange);

export { eodBarHTML, inEod, leaveEod } from './eod.js';
export { ensurePaid } from './paidmarks.js';
