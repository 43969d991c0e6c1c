// The descriptor of what every screen shares: the toolbar's and banners'
// actions and the language and currency pickers.

import { EVERYONE, SIGNED_IN } from './registry.js';
import { doUpdate } from './update.js';

function signout() {
  const n = BL.pending();
  if (n > 0) {
    const q = Tn(n, '{n} change has not been sent yet and will be lost if you sign out. Sign out anyway?',
      '{n} changes have not been sent yet and will be lost if you sign out. Sign out anyway?');
    if (!globalThis.confirm(q)) return undefined;
  }
  return BL.logout();
}

const always = (run, redraw = 'screen') => ({ run, roles: EVERYONE, redraw });

export const everywhere = {
  name: 'everywhere',
  roles: SIGNED_IN,
  actions: {
    doupdate: always(doUpdate),
    lang: always(() => globalThis.openLanguage()),
    signout: always(signout, 'forced'),
    noop: () => {},
    retry: () => BL.sync(),
    ledgerretry: () => BL.loadLedger(),
    dismiss: () => BL.clearRejected(),
    dismissrestored: () => BL.clearDroppedByRestore(),
  },
  changes: [
    { on: '#langsel, #setlang', run: (t) => globalThis.setLang(t.value), roles: EVERYONE, redraw: 'none' },
    { on: '#cursel, #setcur', run: (t) => globalThis.setCurrency(t.value), roles: EVERYONE, redraw: 'none' },
  ],
};
