// The customer drawer: one customer's balance, money actions, contact
// details, whole history and jobs in a side panel, for admins. Redrawn on
// every redraw of the client, so it follows each sync and change.

import { esc } from '../frame/esc.js';
import { $, setHtml } from '../frame/dom.js';
import { addressLine, custInfo } from '../display/index.js';
import { holdFocus, liveButton } from '../frame/focus.js';
import { UI, isAdmin } from '../frame/state.js';
import { fit24 } from './fit24.js';
import { balanceBox, contactHTML, custButton, historySection, jobsSection } from './pieces.js';
import { statementButton } from './statement.js';

let opener = null; // what had the focus when the drawer opened, given back on closing
let drawnFrom = null; // the customer, model version and fetched ledger last drawn

function headHTML(cu, c) {
  const btn = (act, label, primary) => custButton(cu, act, label, primary);
  const where = addressLine(c);
  return `<div class="dhead">
<button type="button" class="btn quiet small dclose" data-act="closedrawer" title="${esc(T('Close'))}" aria-label="${esc(T('Close'))}">✕</button>
<h2 id="dname" tabindex="-1">${esc(c.name || T('Customer'))}</h2>
${where ? `<p class="daddr">${esc(where)}</p>` : ''}
${balanceBox(cu)}
<div class="dbtns">${btn('paycust', T('Record payment'), true)}${btn('adjcust', T('Adjust balance…'))}${btn('editcust', T('Edit'))}${btn('addjob', T('Add job'))}${statementButton(cu)}</div>
</div>`;
}

export function drawerHTML(cu) {
  const c = custInfo(cu);
  return `${headHTML(cu, c)}
<section class="dpart"><h3 class="dsec">${esc(T('Contact'))}</h3>${contactHTML(c)}</section>
<section class="dpart dhist"><h3 class="dsec">${esc(T('History'))}</h3>${historySection(cu, UI.dh, { drawer: true })}</section>
<section class="dpart">${jobsSection(cu, { buttons: true })}</section>`;
}

function show(visible) {
  $('drawer').hidden = !visible;
  $('dscrim').hidden = !visible;
}

export function closeDrawer() {
  const had = UI.drawer != null;
  UI.drawer = null;
  UI.dh = null;
  drawnFrom = null;
  show(false);
  const back = opener;
  opener = null;
  // the button that opened it, or its like after a redraw of the screen
  if (had && back && !UI.modal) liveButton(back)?.focus();
}

// Draws the open drawer; a worker, or a customer gone, closes it. Every redraw
// of the client calls this, so the markup is built again only when what it is
// drawn from changed (the model version covers syncs, changes and balances;
// the signal enables "Send statement").
export function renderDrawer(force = false) {
  if (UI.drawer == null) return;
  if (!isAdmin() || !BL.get('customer', UI.drawer)) {
    closeDrawer();
    return;
  }
  const from = [UI.drawer, BL.S.ver, UI.dh, BL.S.online];
  if (!force && drawnFrom?.every((v, i) => v === from[i])) return;
  drawnFrom = from;
  const panel = $('drawer');
  const list = () => panel.querySelector('.hlist');
  const scroll = [panel.scrollTop, list()?.scrollTop ?? 0];
  const before = panel.firstChild;
  const focused = panel.contains(document.activeElement) ? document.activeElement : null;
  show(true);
  setHtml(panel, drawerHTML(UI.drawer));
  if (panel.firstChild === before) return; // unchanged
  fit24(panel, list());
  panel.scrollTop = scroll[0];
  if (list()) list().scrollTop = scroll[1];
  // the focus stays on the same control of the new markup
  if (focused) (focused.id ? document.getElementById(focused.id) : liveButton(focused, panel))?.focus({ preventScroll: true });
}

export function openDrawer(cu) {
  if (UI.drawer !== cu) {
    if (UI.drawer == null) opener = document.activeElement;
    setHtml($('drawer'), ''); // another customer starts at the top
  }
  UI.drawer = cu;
  UI.dh = null;
  renderDrawer();
  if (UI.drawer !== cu) return;
  // the page behind is shaded: the keyboard stays in the drawer
  $('drawer').onkeydown = (e) => e.key === 'Tab' && holdFocus(e, $('drawer'));
  $('dname')?.focus({ preventScroll: true });
  Promise.resolve(BL.oldLedger(cu)).then((ledger) => {
    if (UI.drawer !== cu) return;
    UI.dh = ledger;
    renderDrawer();
  });
}
