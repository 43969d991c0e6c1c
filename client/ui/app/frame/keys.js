// Keys for the whole page: Escape, Command/Control-F and the section digits,
// as the screens' descriptors give them.

import { showView } from './dispatch.js';
import { isPhone } from './dom.js';
import { closeModal } from './modal.js';
import { payPop } from '../kit/popbox.js';
import { overlays, roleOf, sectionsFor } from './registry.js';
import { render } from './render.js';
import { undoKey } from './toast.js';
import { UI, me } from './state.js';

const typing = (el) => el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT' || el.isContentEditable);

// The screen with a find box opens with it ready to type, as a find box would be.
function openFind(screen) {
  showView(screen.view);
  const box = document.getElementById(screen.findBox);
  box?.focus();
  box?.select();
}

function onKey(e) {
  if (e.key === 'Escape') {
    const open = overlays().find((o) => o.isOpen());
    if (UI.modal) closeModal();
    else if (open) {
      open.close();
      render();
    }
    return;
  }
  // the pop-over box is a dialog too
  const role = roleOf(me());
  if (UI.modal || payPop()) return;
  if (undoKey(e)) return;
  // a single section has no toolbar, and no keys either
  const mine = sectionsFor(role, isPhone());
  if (mine.length < 2) return;
  if ((e.metaKey || e.ctrlKey) && !e.altKey && e.key.toLowerCase() === 'f') {
    const find = mine.find((s) => s.findBox);
    if (!find) return;
    e.preventDefault();
    openFind(find);
    return;
  }
  if (e.metaKey || e.ctrlKey || e.altKey || typing(e.target)) return;
  const screen = mine.find((s) => s.key === e.key);
  if (screen) showView(screen.view);
}

export function installKeys() {
  document.addEventListener('keydown', onKey);
}
