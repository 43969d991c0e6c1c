// One-time tokens and choices the address carries into the sign-in screen.

import { UI, me } from '../frame/state.js';
import { render } from '../frame/render.js';
import { outOfReach } from './submit.js';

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

