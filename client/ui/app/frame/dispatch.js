// Every click, change, text input and submission reaches the code through
// listeners on the whole document, routed through the registry: by data-act,
// data-view, or the element a change, input or submission came from.

import { showAppError } from './apperror.js';
import { actionFor, changeFor, inputFor, overlays, roleOf, screenOfView, screenShown, submitFor } from './registry.js';
import { isPhone } from './dom.js';
import { redraw, render, renderQueued } from './render.js';
import { UI, me } from './state.js';

const role = () => roleOf(me());

export function showView(view) {
  UI.view = view;
  render(true);
}

// The handler runs at once (a dialog it opens belongs to this click); its
// failure reaches the error bar, its success the redraw it asked for.
async function run(entry, arg) {
  try {
    await entry.run(arg);
  } catch (err) {
    showAppError(err?.message ?? String(err));
    return;
  }
  redraw(entry.redraw);
}

// The shown screen's rows may react to a click or double click outside their
// controls (an admin's worksheet row is selected, or opens its customer).
function rowPointer(kind, e) {
  if (UI.modal) return false;
  const pointer = screenShown(role(), isPhone())?.pointer;
  return Boolean(pointer?.roles.includes(role()) && pointer[kind]?.(e));
}

function onClick(e) {
  const t = e.target;
  const closing = overlays().find((o) => o.closeOn && t.matches?.(o.closeOn));
  if (closing) return closing.close();
  if (rowPointer('click', e)) return undefined;
  const el = t.closest('[data-act],[data-view]');
  if (!el || el.disabled || el.getAttribute('aria-disabled') === 'true') return undefined;
  if (el.dataset.view) {
    if (screenOfView(el.dataset.view)?.roles.includes(role())) showView(el.dataset.view);
    return undefined;
  }
  const entry = actionFor(el.dataset.act, role());
  return entry ? run(entry, el) : undefined;
}

function onMatched(find) {
  return (e) => {
    const entry = find(e.target, role());
    if (entry) run(entry, e.target);
  };
}

function onSubmit(e) {
  e.preventDefault();
  const entry = submitFor(e.target, role());
  if (entry) run(entry, e.target);
}

export function installDispatch() {
  document.addEventListener('click', onClick);
  document.addEventListener('dblclick', (e) => rowPointer('dblclick', e));
  document.addEventListener('change', onMatched(changeFor));
  document.addEventListener('input', onMatched(inputFor));
  document.addEventListener('submit', onSubmit);
  // after every other listener of the event, dialogs' own included
  for (const type of ['click', 'keydown', 'change', 'input', 'submit']) window.addEventListener(type, renderQueued);
}
