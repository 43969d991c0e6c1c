// The customer drawer and history editing: the drawer, the edit box with its
// undo, the job History window, and the customer window's Maintain tab.

import { ADMINS } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { customerActions } from './actions.js';
import { closeDrawer, renderDrawer } from './drawer.js';

export const drawerOverlay = {
  name: 'drawer',
  overlay: 'drawer',
  roles: ADMINS,
  fields: {
    drawer: null, // the customer shown
    dh: null, // that customer's carried-over history, once fetched
    histJob: undefined, // the job whose History window is open
  },
  draw: renderDrawer,
  isOpen: () => UI.drawer != null,
  close: closeDrawer,
  closeOn: '#dscrim',
  actions: customerActions,
};

// what the forms open or call back here
export { closeDrawer, openDrawer } from './drawer.js';
export { afterHistory } from './finish.js';
export { overviewHTML } from './overview.js';
