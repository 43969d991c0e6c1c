// Keys for the whole page: Escape, Command/Control-F and the section digits.

import { showView } from './dispatch.js';
import { closeDrawer } from '../customer/drawer.js';
import { closeModal } from './modal.js';
import { SECTION_KEYS } from './sections.js';
import { UI, isAdmin } from './state.js';
import { isPhone } from './dom.js';

const typing = (el) => el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT' || el.isContentEditable);

function onKey(e) {
  if (e.key === 'Escape') {
    if (UI.modal) closeModal();
    else if (UI.drawer) {
      closeDrawer();
      globalThis.render();
    }
    return;
  }
  // the payment pop-over is a dialog too
  if (!isAdmin() || UI.modal || globalThis.payPop?.()) return;
  if ((e.metaKey || e.ctrlKey) && !e.altKey && e.key.toLowerCase() === 'f') {
    e.preventDefault();
    showView('search');
    // ready to type, as a find box would be
    const box = document.getElementById('searchInput');
    box?.focus();
    box?.select();
    return;
  }
  if (e.metaKey || e.ctrlKey || e.altKey || typing(e.target)) return;
  const view = SECTION_KEYS[e.key];
  if (!view || (view === 'settings' && isPhone())) return;
  showView(view);
}

export function installKeys() {
  document.addEventListener('keydown', onKey);
}
