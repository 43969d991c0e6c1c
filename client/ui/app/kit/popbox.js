// The pop-over box: a small form placed beside the button that opened it, so
// that whatever it was opened from stays open. One at a time; it lives outside
// the main area, so the redraws that follow every sync leave it alone.

import { esc } from '../frame/esc.js';
import { holdFocus, liveButton } from '../frame/focus.js';
import { onModalClose } from '../frame/modal.js';
import { placeBox } from './place.js';

let open = null; // { el, anchor, buttons, place, cleanup }

export { liveButton };

export const payPop = () => open?.el ?? null;

export function closePop() {
  if (!open) return;
  const { el, anchor, cleanup } = open;
  open = null;
  cleanup();
  const hadFocus = el.contains(document.activeElement);
  el.remove();
  if (hadFocus) liveButton(anchor)?.focus();
}

onModalClose(closePop);

// A button gone from the page leaves the box where it was.
function place(el, anchor, mayGoAbove, last) {
  const r = liveButton(anchor)?.getBoundingClientRect() ?? last;
  const view = { W: globalThis.innerWidth, H: globalThis.innerHeight };
  const { top, left } = placeBox(r, view, { w: el.offsetWidth, h: el.offsetHeight }, { mayGoAbove });
  el.style.top = `${top}px`;
  el.style.left = `${left}px`;
  return r;
}

// Opens a box `width` units wide beside `anchor`. `buttons` are as a modal's:
// { label, primary, run(el) }, where run answering true keeps the box open.
// Enter in a field presses the primary button; Escape and a press outside the
// box and its anchor close it. `focus` names the element that takes the focus
// (with its text selected when `selectText`); otherwise the first box or
// drop-down does. `onOpen` runs once the box is in the page.
function fill(el, title, body, buttons) {
  const buttonHtml = buttons
    .map((b, i) => `<button type="button" class="btn small${b.primary ? ' primary' : ''}${b.cls ? ` ${b.cls}` : ''}" data-pb="${i}">${esc(b.label)}</button>`)
    .join('');
  el.innerHTML = `<h2 id="poptitle" class="poptitle">${esc(title)}</h2>${body}
<div class="popmsg" data-msg role="alert"></div><div class="popbtns">${buttonHtml}</div>`;
}

function focusIn(el, focus, selectText) {
  const target = (focus && el.querySelector(focus)) || el.querySelector('input, select, textarea');
  target?.focus();
  if (selectText) target?.select();
}

// Opens a box `width` units wide beside `anchor`. `buttons` are as a modal's:
// { label, primary, cls, run(el) }, where run answering true keeps the box open.
// Enter in a field presses the primary button; Escape and a press outside the
// box and its anchor close it. `focus` names the element that takes the focus
// (with its text selected when `selectText`); otherwise the first box or
// drop-down does. `onOpen` runs once the box is in the page. `cls` adds a class.
export function openPop({ anchor, width, title, body, buttons, mayGoAbove = true, focus = null, selectText = false, onOpen = null, cls = '' }) {
  closePop();
  const el = document.createElement('div');
  el.className = cls ? `paypop ${cls}` : 'paypop';
  el.setAttribute('role', 'dialog');
  el.setAttribute('aria-labelledby', 'poptitle');
  el.style.width = `${width}px`;
  fill(el, title, body, buttons);
  document.body.append(el);

  const press = async (i) => {
    const shown = open?.el === el ? open.buttons : buttons;
    const keep = shown[i]?.run ? await shown[i].run(el) : undefined;
    if (keep !== true && open?.el === el) closePop();
  };
  el.addEventListener('click', (e) => {
    const hit = e.target.closest('[data-pb]');
    if (hit && el.contains(hit) && !hit.disabled) press(Number(hit.dataset.pb));
  });
  el.addEventListener('keydown', (e) => {
    if (e.key === 'Tab') holdFocus(e, el);
    if (e.key !== 'Enter' || e.isComposing) return;
    const t = e.target;
    if (t.tagName === 'BUTTON' || t.tagName === 'TEXTAREA' || t.tagName === 'A') return;
    const i = open?.el === el ? open.buttons.findIndex((b) => b.primary) : -1;
    if (i < 0) return;
    e.preventDefault();
    press(i);
  });
  // Escape is this box's alone: the key goes no further (no modal or drawer closes with it).
  const onKey = (e) => {
    // a date box's calendar inside the box closes first
    if (e.key !== 'Escape' || e.target.closest?.('.datecal')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    closePop();
  };
  const onPress = (e) => {
    if (!el.contains(e.target) && !liveButton(anchor)?.contains(e.target)) closePop();
  };
  let rect = null;
  const onResize = () => (rect = place(el, anchor, mayGoAbove, rect));
  globalThis.addEventListener('keydown', onKey, true);
  globalThis.addEventListener('resize', onResize);
  // on the next turn, so the press that opened the box does not close it
  const timer = setTimeout(() => document.addEventListener('pointerdown', onPress, true));
  open = {
    el,
    anchor,
    buttons,
    place: onResize,
    cleanup() {
      clearTimeout(timer);
      globalThis.removeEventListener('keydown', onKey, true);
      globalThis.removeEventListener('resize', onResize);
      document.removeEventListener('pointerdown', onPress, true);
    },
  };

  onOpen?.(el);
  onResize();
  focusIn(el, focus, selectText);
  return el;
}

// Gives the open box `el` other contents (a question in place of its form),
// placed again beside the same button.
export function reshapePop(el, { title, body, buttons, focus = null }) {
  if (open?.el !== el) return;
  fill(el, title, body, buttons);
  open.buttons = buttons;
  open.place();
  focusIn(el, focus, false);
}

// The box's message line (a modal's when the form is a dialog).
export function say(el, text) {
  const line = el.querySelector('[data-msg]') ?? document.getElementById('mmsg');
  if (line) line.textContent = text;
}
