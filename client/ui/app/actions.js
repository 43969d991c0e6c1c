// Action handlers by stage of the click dispatch. Later screens add their own
// with registerActions; each handler gets the element carrying the action.

import { UI } from './state.js';
import { toast } from './toast.js';

export const ACTIONS = {
  everyone: new Map(), // signed in or not
  both: new Map(), // both roles, signed in
  admin: new Map(), // an admin's remaining actions
};

export function registerActions(stage, handlers) {
  for (const [name, fn] of Object.entries(handlers)) ACTIONS[stage].set(name, fn);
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
  lang: () => globalThis.openLanguage(),
  signout,
});

registerActions('both', {
  noop: () => {},
  retry: () => BL.sync(),
  ledgerretry: () => BL.loadLedger(),
  dismiss: () => BL.clearRejected(),
});

// Until the customer form exists, its toolbar button says so rather than doing nothing.
registerActions('admin', {
  newcust: () => toast(T('Not available yet')),
});
