// The Areas screen: its view, actions and field changes, and what other
// screens ask of it.

import { adminActions } from '../actions.js';
import { adminChanges } from '../changes.js';
import { adminView } from '../views.js';
import { areaListing } from './listing.js';
import { addArea, removeArea, renameArea } from './names.js';
import { currentRound, remember, setOpen } from './open.js';
import { moveChanges } from './order.js';
import { areaName, renderRounds } from './screen.js';
import { fourWeekly, freqBreakdown } from './values.js';

function move(el, step) {
  const { full, shown } = areaListing();
  BL.upsertMany(moveChanges(full, shown, el.dataset.job, step));
}

// A payment for the row's job, beside its button, starting from what the job owes.
function payJob(el) {
  const { job, cu } = el.dataset;
  const bal = BL.shownBalance(job);
  let hint = T('Nothing owed.');
  if (bal > 0) hint = T('Total currently owed on this job.');
  else if (bal < 0) hint = T('Nothing owed — {amount} in credit.', { amount: gbp(-bal) });
  globalThis.payDialog({ customer: cu, job, pence: Math.max(0, bal), hint, title: T('Record payment') }, el);
}

function printArea() {
  const list = areaListing();
  return globalThis.Admin.printRound(list.area ? areaName(list) : '', list.shown.map((j) => j.uuid));
}

adminView('rounds', renderRounds);

adminActions({
  rdup: (el) => move(el, -1),
  rddown: (el) => move(el, 1),
  rdpay: payJob,
  addround: addArea,
  renameround: renameArea,
  removeround: removeArea,
  printround: printArea,
});

adminChanges({
  roundPicker(t) {
    setOpen(t.value);
    remember(t.value);
  },
  roundStatus(t) {
    UI.roundStatus = t.value;
  },
});

export const areasApi = { renderRounds, currentRound, fourWeekly, freqBreakdown };
