// The customer drawer and history editing: the drawer, the edit box with its
// undo, the job History window, and the customer window's Maintain tab.

import { registerActions } from '../frame/actions.js';
import { customerActions } from './actions.js';

registerActions('admin', customerActions);

export { closeDrawer, openDrawer, renderDrawer } from './drawer.js';
export { closeHistoryEdit } from './editbox.js';
export { afterHistory } from './finish.js';
export { histRows } from './rows.js';
export { overviewHTML } from './overview.js';
