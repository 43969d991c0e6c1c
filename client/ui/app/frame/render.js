// The single redraw: toolbar and banners every time, the main area only when
// its screen key changed (or when forced), and every overlay.

import { renderBanners } from './banners.js';
import { $, isPhone } from './dom.js';
import { overlays, roleOf, screenShown } from './registry.js';
import { screenKey } from './screenkey.js';
import { loadingHTML } from './loading.js';
import { UI, dataReady, isoDate, me } from './state.js';
import { renderShell } from './toolbar.js';

function applyStartView(role) {
  if (role !== 'admin' || UI.startApplied) return;
  UI.startApplied = true;
  const start = globalThis.Admin?.startView?.();
  if (start && UI.view === 'work') UI.view = start;
}

// A screen names the panels that keep their scroll across its redraws. They
// are read before anything on the page changes, so reading them lays nothing out.
function readScroll(role) {
  const screen = screenShown(role, isPhone());
  return (screen?.scrollers ?? []).map((id) => {
    const el = $(id);
    return [id, el, el?.scrollTop];
  });
}

// A screen names the boxes that keep the focus (a text box with the caret at its end).
// A panel or box the screen kept in the page has kept its scroll and caret itself.
function keepFocusAndScroll(screen, scroll) {
  const focused = document.activeElement;
  return () => {
    for (const [id, was, top] of scroll) if (top !== undefined && $(id) && $(id) !== was) $(id).scrollTop = top;
    if (!focused?.id || !screen.keepFocus?.includes(focused.id) || document.activeElement === focused) return;
    const box = $(focused.id);
    box?.focus();
    if (box?.type === 'text' || box?.type === 'search') box.setSelectionRange(box.value.length, box.value.length);
  };
}

let queued = null; // the force of a redraw waiting for the next frame, or null
let lastDraw = { end: -Infinity, cost: 0 }; // when the last redraw ended and how long it took

// A waiting redraw is drawn at a frame, but no sooner after the last one than
// that one took: a burst of changes, each cheap, is not drawn once per change
// when drawing costs more than a frame, and redraws keep at most half the time.
function frameDue() {
  if (queued === null) return;
  const wait = lastDraw.end + lastDraw.cost - performance.now();
  if (wait > 0) setTimeout(frameDue, wait);
  else renderQueued();
}

// Data-layer notices come in bursts (every page of a download, every queued
// change): they are drawn once, at the next frame.
export function renderSoon(force = false) {
  if (queued !== null) {
    queued ||= force;
    return;
  }
  queued = force;
  // a page the browser does not paint (behind another tab) gets no frames: the timer draws it
  requestAnimationFrame(frameDue);
  setTimeout(frameDue, 100);
}

// Something typed in place (the day-price editor, marked data-inline-edit) is not drawn
// over by a notice; the redraw waits until the editor ends, which draws anyway.
const editingInPlace = () => Boolean(document.activeElement?.closest?.('[data-inline-edit]'));

// A redraw waiting for the next frame, done now: what a person's action
// changed is drawn within that action.
export function renderQueued() {
  if (queued === null) return;
  if (editingInPlace()) {
    const force = queued;
    queued = null;
    setTimeout(() => renderSoon(force), 100);
    return;
  }
  render(queued);
}

export function render(force = false) {
  const start = performance.now();
  draw(force);
  const end = performance.now();
  lastDraw = { end, cost: end - start };
}

function draw(force) {
  if (queued !== null) {
    force ||= queued; // this redraw serves the one waiting too
    queued = null;
  }
  const role = roleOf(me());
  if (role === 'guest') {
    UI.lastKey = ''; // whoever signs in next gets a fresh screen
    renderBanners();
    screenShown(role, false)?.draw($('main'));
    return;
  }
  // at the first redraw after sign-in, before any click can choose a section
  applyStartView(role);
  const scroll = readScroll(role);
  renderShell();
  renderBanners();
  // even a forced redraw would pull the rows from under the pointer; the drag's end redraws
  if (UI.rowDrag) return;
  if (!dataReady()) {
    UI.lastKey = ''; // the screen is drawn in full once the data is in
    document.body.classList.remove('sched');
    $('main').innerHTML = loadingHTML(BL.S);
    return;
  }
  drawMain(role, force, scroll).afterRender?.();
}

// The main area, when its screen key changed or when forced; gives the
// screen shown.
function drawMain(role, force, scroll) {
  const screen = screenShown(role, isPhone());
  screen.prepare?.();
  const key = screenKey(screen, UI, BL.S, isoDate(new Date()));
  for (const o of overlays()) o.draw(force); // they follow every change, whatever the main area does
  if (!force && key === UI.lastKey) return screen;
  UI.lastKey = key;
  const restore = keepFocusAndScroll(screen, scroll);
  const main = $('main');
  main.classList.toggle('same', UI.shown === screen.view);
  // set before drawing, so the screen is laid out once, in its final frame
  document.body.classList.toggle('sched', Boolean(screen.schedLayout));
  UI.shown = screen.view;
  screen.draw(main, force);
  for (const box of main.querySelectorAll('input[type=checkbox][data-mixed]')) box.indeterminate = true;
  restore();
  return screen;
}

// How an action asked to be followed: a redraw when something it draws from
// changed, or a forced one.
export function redraw(mode) {
  if (mode === 'screen') render();
  else if (mode === 'forced') render(true);
}
