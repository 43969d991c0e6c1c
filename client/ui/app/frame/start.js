// Start-up of the client and boot() of its signed-in part.

import { watchBalances } from './balances.js';
import { closeModal } from './modal.js';
import { allScreens, overlays } from './registry.js';
import { render, renderSoon } from './render.js';
import { isAdmin, me, resetSessionFields } from './state.js';
import { startUpdateTimer } from './update.js';

// Each screen hears of the sign-out (`signedOut(expired)`), after the fields
// kept until then have gone back to their defaults.
function resetOnSignout(expired) {
  resetSessionFields();
  for (const o of overlays()) o.close();
  closeModal();
  for (const screen of allScreens()) screen.signedOut?.(expired);
}

let listening = false;

export async function boot() {
  startUpdateTimer();
  if (!listening) {
    listening = true;
    BL.on((event) => {
      if (event !== 'signout' && event !== 'expired') return renderSoon();
      resetOnSignout(event === 'expired');
      return render(true);
    });
  }
  if (!me()) return;
  render(true);
  BL.start();
  // a failure shows as the balances banner
  if (isAdmin()) Promise.resolve(BL.loadLedger()).catch(() => {});
}

export async function start() {
  globalThis.i18nStatic();
  globalThis.Admin?.loadTheme?.();
  if (/^https?:$/.test(globalThis.location.protocol) && globalThis.navigator.serviceWorker) {
    globalThis.navigator.serviceWorker.register('/sw.js').catch(() => {});
  }
  for (const screen of allScreens()) screen.atStart?.();
  await BL.init();
  watchBalances();
  await boot();
  if (!me()) render(true);
}
