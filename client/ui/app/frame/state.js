// The one record of screen state, and the small accessors every screen uses.
// The frame declares the fields below; each screen declares its own (its
// descriptor's `fields`), and the app seals `UI` once all are in.

import { createUI } from './ui.js';
import { untilSignOut } from './fields.js';

const state = createUI();

export const UI = state.UI;
export const declareFields = state.declare;
export const sealUI = state.seal;
export const resetSessionFields = state.resetSession;

declareFields('frame', {
  view: untilSignOut('work'), // the chosen section
  modal: null, // the open dialog's buttons
  // the redraw's own: the key and section of the last full redraw of the main
  // area, and whether an admin's start section has been applied since sign-in
  lastKey: untilSignOut(''),
  shown: undefined,
  startApplied: untilSignOut(false),
  rowDrag: false, // a row or tab is being dragged: the main area is left alone
});

export const me = () => globalThis.BL?.S?.session ?? null;
export const isAdmin = () => me()?.role === 'admin';

export function isoDate(d) {
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

export const workDate = () => UI.date || isoDate(new Date());
export const dataReady = () => Boolean(globalThis.BL?.S?.lastSync);
