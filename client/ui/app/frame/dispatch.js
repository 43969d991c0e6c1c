// Every click, change, text input and submission reaches the code through
// listeners on the whole document, routed by data-act, data-view or id.

import { ACTIONS } from './actions.js';
import { closeDrawer } from '../customer/drawer.js';
import { loginActions, rememberChanged } from '../login/actions.js';
import { doLogin } from '../login/submit.js';
import { UI, isAdmin, me } from './state.js';

const render = (force) => globalThis.render(force);

export function showView(view) {
  UI.view = view;
  if (view === 'users') UI.users = null;
  render(true);
}

async function run(fn, el) {
  await fn(el);
  render();
}

// A screen's rows react to clicks and double clicks outside their controls
// (an admin's worksheet row is selected, or opens its customer).
const rowClicks = { select: null, open: null };
export function registerRowClicks(select, open) {
  Object.assign(rowClicks, { select, open });
}

async function onClick(e) {
  const t = e.target;
  if (t.id === 'dscrim') return closeDrawer();
  if (isAdmin() && !UI.modal && rowClicks.select?.(e)) return;
  const el = t.closest('[data-act],[data-view]');
  if (!el || el.disabled || el.getAttribute('aria-disabled') === 'true') return;
  if (el.dataset.view) return showView(el.dataset.view);

  const act = el.dataset.act;
  const everyone = loginActions[act] ?? ACTIONS.everyone.get(act);
  if (everyone) return run(everyone, el);
  if (!me()) return;
  const both = ACTIONS.both.get(act);
  if (both) return run(both, el);
  if (!isAdmin()) return;
  if (globalThis.Forms?.click?.(act, el)) return;
  if (globalThis.Admin?.click?.(act, el)) {
    if (/^(rd|set)/.test(act)) render(true);
    return;
  }
  const admin = ACTIONS.admin.get(act);
  if (admin) return run(admin, el);
}

const CHANGE_BY_ID = {
  langsel: (t) => globalThis.setLang(t.value),
  setlang: (t) => globalThis.setLang(t.value),
  cursel: (t) => globalThis.setCurrency(t.value),
  setcur: (t) => globalThis.setCurrency(t.value),
  rem: (t) => rememberChanged(t),
};

// Later screens add their fields' change handlers (answering true when handled).
const changeHandlers = [];
export function registerChange(fn) {
  changeHandlers.push(fn);
}

function onChange(e) {
  const t = e.target;
  const byId = CHANGE_BY_ID[t.id];
  if (byId) return byId(t);
  if (!me()) return;
  for (const fn of changeHandlers) if (fn(e)) return;
  if (isAdmin() && globalThis.Admin?.change?.(e)) render(true);
}

// Text typed into a screen's own box (the search box redraws only its results).
const inputHandlers = [];
export function registerInput(fn) {
  inputHandlers.push(fn);
}

function onInput(e) {
  if (!me()) return;
  for (const fn of inputHandlers) if (fn(e)) return;
}

function onSubmit(e) {
  e.preventDefault();
  const form = e.target;
  if (form.id === 'loginform') doLogin(form);
  else for (const fn of submitHandlers) if (fn(form)) return;
}

const submitHandlers = [];
export function registerSubmit(fn) {
  submitHandlers.push(fn);
}

function onDoubleClick(e) {
  if (isAdmin() && !UI.modal) rowClicks.open?.(e);
}

export function installDispatch() {
  document.addEventListener('click', onClick);
  document.addEventListener('dblclick', onDoubleClick);
  document.addEventListener('change', onChange);
  document.addEventListener('input', onInput);
  document.addEventListener('submit', onSubmit);
}
