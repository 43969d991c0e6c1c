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

const notYet = () => toast(T('This is not available in this version yet.'));

function move(el, step) {
  const { full, shown } = areaListing();
  BL.upsertMany(moveChanges(full, shown, el.dataset.job, step));
}

// Printing arrives with its own module; until then the button says so.
function printArea() {
  const list = areaListing();
  if (!globalThis.Admin.printRound) return notYet();
  return globalThis.Admin.printRound(list.area ? areaName(list) : '', list.shown.map((j) => j.uuid));
}

adminView('rounds', renderRounds);

adminActions({
  rdup: (el) => move(el, -1),
  rddown: (el) => move(el, 1),
  rdpay: notYet,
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
