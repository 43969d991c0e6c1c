// Start-up of the client and boot() of its signed-in part.

import { watchBalances } from './balances.js';
import { closeDrawer } from '../customer/drawer.js';
import { closeModal } from './modal.js';
import { outOfReach } from '../login/submit.js';
import { UI, isAdmin, me } from './state.js';
import { startUpdateTimer } from './update.js';

const render = (force) => globalThis.render(force);

// The address may carry signup=1, or a one-time verify or reset token.
export function readAddress() {
  const params = new URLSearchParams(globalThis.location.search);
  if (params.get('signup') === '1') UI.authMode = 'register';
  const verify = params.get('verify');
  const reset = params.get('reset');
  if (!verify && !reset) return;
  globalThis.history.replaceState(null, '', globalThis.location.pathname);
  if (reset) {
    UI.authMode = 'reset';
    UI.resetToken = reset;
  }
  if (verify) {
    Promise.resolve()
      .then(() => BL.verifyEmail(verify))
      .then(() => {
        UI.authMode = 'login';
        UI.notice = T('Email confirmed. You can sign in now.');
        UI.loginErr = '';
      })
      .catch((e) => {
        UI.authMode = 'login';
        UI.loginErr = e?.offline ? outOfReach() : e?.message || T('Something went wrong');
      })
      .finally(() => {
        if (!me()) render(true);
      });
  }
}

function resetOnSignout() {
  Object.assign(UI, { users: null, workers: null, lastKey: '', q: '', view: 'work', startApplied: false });
  closeDrawer();
  closeModal();
}

let listening = false;

export async function boot() {
  startUpdateTimer();
  if (!listening) {
    listening = true;
    BL.on((event) => {
      if (event === 'signout' || event === 'expired') resetOnSignout();
      if (event === 'expired') {
        const why = BL.S.expiredWhy;
        UI.loginErr = T('You have been signed out. Please sign in again.') + (why ? ` (${why})` : '');
      }
      render(event === 'signout' || event === 'expired');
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
  readAddress();
  await BL.init();
  UI.date = null;
  watchBalances();
  await boot();
  if (!me()) render(true);
}
