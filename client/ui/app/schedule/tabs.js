// The tab strip of listed worksheets, and keeping the open tab in view
// when the strip or the open tab is drawn anew.

import { esc } from '../frame/esc.js';
import { UI } from '../frame/state.js';
import { handinOf, tabCount } from './sheets.js';

// Staff list first, then the names this device knows; unknown holders are left out.
function holderNames(w) {
  const staff = new Map((UI.workers || []).map((u) => [String(u.id), u.name]));
  return w.holders.map((h) => staff.get(String(h)) || BL.name(h)).filter(Boolean);
}

function tab(w, date, admin) {
  const open = w.uuid === UI.ws;
  const { done, n } = tabCount(w, date, admin);
  let pick = '';
  let extra = '';
  if (admin) {
    const ticked = UI.selWs.has(w.uuid) ? ' checked' : '';
    pick = `<input type="checkbox" class="schedpick" data-ws="${esc(w.uuid)}" title="${esc(T('Tick to print or delete several worksheets together'))}" aria-label="${esc(T('Select {name}', { name: w.name }))}"${ticked}>`;
    if (handinOf(w)) extra += ` <span class="chip handed" title="${esc(T('Handed in by staff for checking'))}">${esc(T('Handed in'))}</span>`;
    const names = holderNames(w).join(', ');
    if (names) extra += ` <span class="holders" title="${esc(T('Worked by {join}', { join: names }))}">${esc(names)}</span>`;
  }
  return `<li class="wstab${open ? ' on' : ''}" data-ws="${esc(w.uuid)}"${open ? ' data-keep-clear' : ''}>${pick}<button type="button" class="tabbtn" data-act="sheet" data-ws="${esc(w.uuid)}"${open ? ' aria-current="true"' : ''}><span class="wsname">${esc(w.name)}</span> <span class="count num">${done}/${n}</span>${extra}</button></li>`;
}

// A list of buttons rather than ARIA tabs: an admin's tabs carry tick boxes,
// which a tab list may not hold. One part per tab, so a redraw replaces only
// the tabs that changed.
export function tabsPart(list, date, admin) {
  return { open: `<ul id="wsTabs" class="wstabs" aria-label="${esc(T('Worksheets'))}">`, close: '</ul>', items: list.map((w) => tab(w, date, admin)) };
}

const SPARE = 8;

// Puts back the scroll offset a strip drawn anew had before (`before`), then
// scrolls just enough to show the open tab wholly, with a little to spare on that side.
export function keepTabInView(strip, before) {
  if (!strip) return;
  if (before) {
    strip.scrollLeft = before.left;
    strip.scrollTop = before.top;
  }
  const tabEl = strip.querySelector('.wstab.on');
  if (!tabEl) return;
  const box = strip.getBoundingClientRect();
  const t = tabEl.getBoundingClientRect();
  if (t.left < box.left) strip.scrollLeft -= box.left - t.left + SPARE;
  else if (t.right > box.right) strip.scrollLeft += t.right - box.right + SPARE;
  if (t.top < box.top) strip.scrollTop -= box.top - t.top + SPARE;
  else if (t.bottom > box.bottom) strip.scrollTop += t.bottom - box.bottom + SPARE;
}
