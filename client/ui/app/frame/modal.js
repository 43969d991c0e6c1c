// One dialog at a time over a shaded page, with its own message line and
// buttons; and the Cancel-or-act confirmation built on it.

import { esc } from './esc.js';
import { holdFocus, liveButton } from './focus.js';
import { UI } from './state.js';

const $ = (id) => document.getElementById(id);
let onClose = [];
let returnTo = null; // what had the focus before the first of a run of dialogs

// Other screens register what must go with a closing modal (open edit boxes,
// a dialog stacked over it).
export function onModalClose(fn) {
  onClose.push(fn);
}

export function closeModal() {
  for (const fn of onClose) fn();
  const host = $('modalhost');
  const lost = document.activeElement;
  const hadFocus = host.contains(lost) || lost === document.body;
  host.innerHTML = '';
  $('scrim').hidden = true;
  UI.modal = null;
  const back = returnTo;
  returnTo = null;
  if (hadFocus && back) liveButton(back)?.focus();
}

// A dialog opened from another goes back to where the first was opened from.
export function modal(title, body, buttons = [], onOpen) {
  const opener = UI.modal ? returnTo : document.activeElement;
  closeModal();
  returnTo = opener;
  const host = $('modalhost');
  const buttonHtml = buttons
    .map((b, i) => `<button type="button" class="btn small${b.primary ? ' primary' : ''}" data-mb="${i}">${esc(b.label)}</button>`)
    .join('');
  host.innerHTML = `<div class="modal" role="dialog" aria-modal="true" aria-labelledby="mtitle">
  <div class="modal-head"><h2 id="mtitle">${esc(title)}</h2>
    <button type="button" class="btn quiet small" data-mclose aria-label="${esc(T('Close'))}">✕</button></div>
  <div class="modal-body">${body}</div>
  <div class="modal-foot"><div id="mmsg" class="mmsg" role="alert"></div>${buttonHtml}</div>
</div>`;
  $('scrim').hidden = false;
  UI.modal = buttons;
  const el = host.firstElementChild;

  host.onclick = async (e) => {
    const hit = e.target.closest('[data-mb],[data-mclose]');
    if (!hit || !host.contains(hit)) return;
    if (hit.hasAttribute('data-mclose')) return closeModal();
    const button = buttons[Number(hit.dataset.mb)];
    const keep = button?.run ? await button.run(el) : undefined;
    if (keep !== true && UI.modal === buttons) closeModal();
  };
  host.onkeydown = (e) => {
    if (e.key === 'Tab') holdFocus(e, el);
    if (e.key !== 'Enter' || e.isComposing) return;
    const t = e.target;
    if (t.tagName === 'TEXTAREA' || t.tagName === 'BUTTON' || t.tagName === 'A') return;
    const i = buttons.findIndex((b) => b.primary);
    const primary = i >= 0 ? host.querySelector(`[data-mb="${i}"]`) : null;
    if (!primary || primary.disabled) return;
    e.preventDefault();
    primary.click();
  };
  $('scrim').onclick = closeModal;
  onOpen?.(el);
  el.querySelector('input, select, textarea, .btn.primary')?.focus();
  return el;
}

export function confirmBox(title, text, label, run) {
  return modal(title, `<p>${esc(text)}</p>`, [
    { label: T('Cancel') },
    { label, primary: true, run },
  ]);
}
