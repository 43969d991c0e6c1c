// The worksheet screen and the due list: registers the view, its actions,
// its field changes and the row clicks with the page-wide dispatch.

import { registerActions } from '../frame/actions.js';
import { registerChange, registerRowClicks } from '../frame/dispatch.js';
import { registerView } from '../frame/views.js';
import { openRow, selectRow, sheetActions, sheetChange } from './actions.js';
import { dueActions, dueChange } from './due/actions.js';
import { LATER } from './later.js';
import { renderWork } from './screen.js';
import { currentSheets } from './sheets.js';

registerView('work', renderWork, currentSheets);
registerActions('both', sheetActions);
registerActions('both', LATER.both, { fallback: true });
registerActions('admin', dueActions);
registerActions('admin', LATER.admin, { fallback: true });
registerChange(sheetChange);
registerChange(dueChange);
registerRowClicks(selectRow, openRow);

export { currentSheets, handinOf, hasPendingTick, visibleSheets } from './sheets.js';
export { keepTabInView } from './tabs.js';
export { renderWork };
