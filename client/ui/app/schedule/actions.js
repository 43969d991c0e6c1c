// The worksheet screen's own actions: opening a tab, ticking tabs, the Show
// filter, and selecting an admin's row.

import { openDrawer } from '../customer/drawer.js';
import { UI, isAdmin } from '../frame/state.js';
import { visibleSheets } from './sheets.js';
import { notYet } from './later.js';
import { render } from '../frame/render.js';

const DOUBLE_CLICK_MS = 450;
let lastTab = { ws: null, at: 0 };

// The time is measured between the clicks themselves: the first one redraws the tabs.
function sheet(el) {
  if (UI.justDragged) return;
  const ws = el.dataset.ws;
  const now = Date.now();
  const again = lastTab.ws === ws && now - lastTab.at < DOUBLE_CLICK_MS;
  lastTab = { ws, at: now };
  if (again && isAdmin()) {
    lastTab = { ws: null, at: 0 };
    notYet();
    return;
  }
  UI.ws = ws;
  UI.eod = null;
  UI.date = null;
  UI.sel = null;
  render(true);
}

function selall() {
  const listed = visibleSheets();
  const all = listed.length > 0 && listed.every((w) => UI.selWs.has(w.uuid));
  for (const w of listed) {
    if (all) UI.selWs.delete(w.uuid);
    else UI.selWs.add(w.uuid);
  }
  render(true);
}

export const sheetActions = { sheet, selall };

// A tab's tick box.
export function pickSheet(box) {
  if (box.checked) UI.selWs.add(box.dataset.ws);
  else UI.selWs.delete(box.dataset.ws);
}

// The Show filter; the open worksheet is chosen again from what it shows.
export function chooseFilter(select) {
  UI.wsFilter = select.value;
  UI.ws = null;
}

const CONTROLS = 'button, a, input, select, label, textarea';

// An admin's click on a row outside its controls outlines it, without a redraw.
export function selectRow(e) {
  const row = e.target.closest('tr.wr[data-row]');
  if (!row || e.target.closest(CONTROLS)) return false;
  UI.sel = row.dataset.row;
  for (const el of document.querySelectorAll('tr.wr.sel')) el.classList.remove('sel');
  row.classList.add('sel');
  return true;
}

// A double click on a row outside its controls and grip opens the customer.
export function openRow(e) {
  const row = e.target.closest('tr.wr[data-row]');
  if (!row || e.target.closest(`${CONTROLS}, .grip`)) return false;
  const cu = BL.get('job', row.dataset.row)?.data.customer;
  if (cu != null) openDrawer(cu);
  return true;
}
