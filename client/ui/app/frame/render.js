// The single redraw: toolbar and banners every time, the main area only when
// its screen key changed (or when forced).

import { renderBanners } from './banners.js';
import { renderDrawer } from '../customer/drawer.js';
import { $ } from './dom.js';
import { renderLogin } from '../login/screen.js';
import { screenKey } from './screenkey.js';
import { UI, dataReady, isAdmin, isoDate, me } from './state.js';
import { renderShell } from './toolbar.js';
import { drawView, prepareView } from './views.js';

const SCROLLERS = ['scDue', 'scSheetWrap'];

export function render(force = false) {
  if (!me()) {
    renderBanners();
    renderLogin();
    return;
  }
  renderShell();
  renderBanners();
  if (UI.rowDrag && !force) return;

  const admin = isAdmin();
  const view = admin ? UI.view : 'work';
  // the opening worksheet is chosen only after the first full download
  if (view === 'work' && !UI.ws && dataReady() && !BL.S.syncing) prepareView(view);
  const key = screenKey(UI, BL.S, admin, isoDate(new Date()));
  renderDrawer(force); // follows every change, whatever the main area does
  if (!force && key === UI.lastKey) return;
  UI.lastKey = key;

  const focused = document.activeElement?.id;
  const scroll = SCROLLERS.map((id) => [id, $(id)?.scrollTop]);

  if (admin && !UI.startApplied) {
    UI.startApplied = true;
    if (globalThis.Admin?.startView?.() === 'rounds' && UI.view === 'work') UI.view = 'rounds';
  }

  const main = $('main');
  const drawn = admin ? UI.view : 'work';
  main.classList.toggle('same', UI.shown === UI.view);
  // set before drawing, so the screen is laid out once, in its final frame
  document.body.classList.toggle('sched', drawn === 'work' || drawn === 'rounds');
  UI.shown = UI.view;
  if (!(admin && UI.view !== 'users' && globalThis.Admin?.view?.(UI.view))) {
    drawView(main, drawn, me().role);
  }
  for (const box of main.querySelectorAll('input[type=checkbox][data-mixed]')) box.indeterminate = true;

  if (focused === 'searchInput') {
    const box = $('searchInput');
    box?.focus();
    box?.setSelectionRange(box.value.length, box.value.length);
  }
  for (const [id, top] of scroll) if (top !== undefined && $(id)) $(id).scrollTop = top;
  if (focused === 'wd') $('wd')?.focus();
}
