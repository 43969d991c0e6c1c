// Closing the customer drawer, which the page-wide keys and clicks can do
// whatever screen opened it.

import { UI } from './state.js';

export function closeDrawer() {
  UI.drawer = null;
  UI.dh = null;
  document.getElementById('drawer').hidden = true;
  document.getElementById('dscrim').hidden = true;
}
