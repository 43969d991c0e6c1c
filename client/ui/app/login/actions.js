// The sign-in screens' actions.

import { UI } from '../frame/state.js';
import { applyRemember } from './screen.js';
import { saveRemember } from './prefs.js';
import { doLogin, resend } from './submit.js';

export const loginActions = {
  switch() {
    UI.authMode = UI.authMode === 'register' ? 'login' : 'register';
    UI.loginErr = '';
  },
  forgot() {
    UI.authMode = 'forgot';
    UI.loginErr = '';
    UI.notice = undefined;
  },
  back() {
    Object.assign(UI, { authMode: 'login', loginErr: '', notice: undefined, resetToken: undefined });
  },
  resend,
  pick(el) {
    return doLogin(null, el.dataset.tenant);
  },
  changeserver() {
    UI.showServer = true;
  },
};

// The remember box acts at once: unticking forgets the stored address.
export function rememberChanged(box) {
  if (!box.checked) saveRemember(false);
  applyRemember();
}
