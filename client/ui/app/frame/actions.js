// Action handlers by stage of the click dispatch. Later screens add their own
// with registerActions; each handler gets the element carrying the action.
// A fallback (a button drawn before its screen exists) never replaces a real
// handler, whichever registers first.

import { UI } from './state.js';
import { doUpdate } from './update.js';

export const ACTIONS = {
  everyone: new Map(), // signed in or not
  both: new Map(), // both roles, signed in
  admin: new Map(), // an admin's remaining actions
};

const FALLBACKS = new Set();

export function registerActions(stage, handlers, { fallback = false } = {}) {
  for (const [name, fn] of Object.entries(handlers)) {
    if (fallback && ACTIONS[stage].has(name) && !FALLBACKS.has(ACTIONS[stage].get(name))) continue;
    if (fallback) FALLBACKS.add(fn);
    ACTIONS[stage].set(name, fn);
  }
}

function signout() {
  const n = BL.pending();
  if (n > 0) {
    const q = Tn(n, '{n} change has not been sent yet and will be lost if you sign out. Sign out anyway?',
      '{n} changes have not been sent yet and will be lost if you sign out. Sign out anyway?');
    if (!globalThis.confirm(q)) return undefined;
  }
  return Promise.resolve(BL.logout()).then(() => {
    UI.users = null;
    UI.lastKey = '';
    globalThis.render(true);
  });
}

registerActions('everyone', {
  doupdate: doUpdate,
  lang: () => globalThis.openLanguage(),
  signout,
});

registerActions('both', {
  noop: () => {},
  retry: () => BL.sync(),
  ledgerretry: () => BL.loadLedger(),
  dismiss: () => BL.clearRejected(),
});
