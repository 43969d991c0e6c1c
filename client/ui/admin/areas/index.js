// The Areas screen: its view, actions and field changes, and what other
// screens ask of it.

import { lineIcon } from '../../app/frame/icons.js';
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

const ADMINS = ['admin'];

export const areasScreen = {
  name: 'areas',
  view: 'rounds',
  label: () => T('Areas'),
  roles: ADMINS,
  key: '1',
  icon: lineIcon('<path d="M8 6h13M8 12h13M8 18h13"/><circle cx="4" cy="6" r="1"/><circle cx="4" cy="12" r="1"/><circle cx="4" cy="18" r="1"/>'),
  schedLayout: true,
  fields: {
    roundStatus: undefined, // which jobs the table lists, Active when unset
  },
  draw: renderRounds,
  redraw: 'none',
  actions: {
    rdup: { run: (el) => move(el, -1), redraw: 'forced' },
    rddown: { run: (el) => move(el, 1), redraw: 'forced' },
    rdpay: payJob,
    addround: addArea,
    renameround: renameArea,
    removeround: removeArea,
    printround: printArea,
  },
  changes: [
    {
      on: '#roundPicker',
      run(t) {
        setOpen(t.value);
        remember(t.value);
      },
      redraw: 'forced',
    },
    {
      on: '#roundStatus',
      run(t) {
        UI.roundStatus = t.value;
      },
      redraw: 'forced',
    },
  ],
};

export const areasApi = { renderRounds, currentRound, fourWeekly, freqBreakdown };
