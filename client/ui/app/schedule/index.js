// The worksheet screen and the due list: the Schedule of an admin, "My
// worksheets" of a worker.

import { ADMINS, SIGNED_IN, withRoles } from '../frame/registry.js';
import { lineIcon } from '../frame/icons.js';
import { UI, dataReady } from '../frame/state.js';
import { perDevice, untilSignOut } from '../frame/fields.js';
import { chooseFilter, openRow, pickSheet, selectRow, sheetActions } from './actions.js';
import { dueActions, newSheetChange } from './due/actions.js';
import { foldActions } from './due/fold.js';
import { jobOrderActions } from './joborder.js';
import { manageActions } from './manage.js';
import { renderWork } from './screen.js';
import { workersKey } from './filter.js';
import { currentSheets } from './sheets.js';
import { paidMarkCount } from '../ticking/paidmarks.js';
import { ensureNames, namesKey } from '../people/index.js';

export const scheduleScreen = {
  name: 'schedule',
  view: 'work',
  label: () => T('Schedule'),
  roles: SIGNED_IN,
  home: true,
  key: '2',
  icon: lineIcon('<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>'),
  schedLayout: true,
  scrollers: ['scDue', 'scSheetWrap'],
  keepFocus: ['wd'],
  fields: {
    ws: null, // the open worksheet
    date: null, // the work date, when not today
    sel: null, // an admin's outlined row
    selWs: () => new Set(), // ticked tabs
    wsFilter: perDevice('wsFilter', 'all'),
    workers: untilSignOut(null), // the staff the filter offers
    newSheet: false,
    dueSel: () => new Set(),
    dueOpen: () => new Set(),
    dueFold: perDevice('dueFold', 'open'), // 'folded' hides the due list outside End of Day
    dueInEod: null, // the End of Day review in which the due list was brought back
    justDragged: false,
  },
  redrawOn: () => [UI.ws ?? '', UI.date ?? '', UI.eod ?? '', UI.dueSel.size, [...UI.dueOpen].join(','), paidMarkCount(),
    UI.dueFold, UI.dueInEod ?? '', workersKey(), namesKey()],
  // the opening worksheet is chosen only after the first full download
  prepare() {
    if (!UI.ws && dataReady() && !BL.S.syncing) currentSheets();
  },
  draw: renderWork,
  afterRender: ensureNames,
  pointer: { roles: ADMINS, click: selectRow, dblclick: openRow },
  actions: {
    ...sheetActions,
    ...manageActions,
    ...jobOrderActions,
    ...withRoles(ADMINS, { ...dueActions, ...foldActions }),
  },
  changes: [
    { on: 'input.schedpick', run: pickSheet, redraw: 'forced' },
    { on: '#wsFilter', run: chooseFilter, redraw: 'forced' },
    { on: '#newSheetChk', run: newSheetChange, redraw: 'none' },
  ],
};
