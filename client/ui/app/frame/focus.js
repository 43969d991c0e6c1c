// Keeping the keyboard inside a dialog or box, and finding the button that
// opened it again after a redraw, so the focus can go back there.

// The button as the page has it now: a redraw may have replaced it with an
// equal one (same action, same data).
export function liveButton(el, root = document) {
  if (el.isConnected) return el;
  const attr = (name) => name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
  const sel = Object.entries(el.dataset ?? {}).map(([k, v]) => `[data-${attr(k)}="${CSS.escape(v)}"]`).join('');
  return sel ? root.querySelector(sel) : null;
}

const FOCUSABLE = 'input:not([disabled]), select:not([disabled]), textarea:not([disabled]), button:not([disabled]), a[href]';

const shown = (node) => node.getClientRects().length > 0;

// Tab and Shift+Tab go round inside `el`.
export function holdFocus(e, el) {
  const items = [...el.querySelectorAll(FOCUSABLE)].filter(shown);
  if (!items.length) return;
  const first = items[0];
  const last = items[items.length - 1];
  const inside = el.contains(document.activeElement);
  if (e.shiftKey && (document.activeElement === first || !inside)) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && (document.activeElement === last || !inside)) {
    e.preventDefault();
    first.focus();
  }
}
