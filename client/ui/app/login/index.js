// The screen for people who are signed out: signing in, creating a company,
// choosing one, and the forgotten-password forms.

import { loginActions, rememberChanged } from './actions.js';
import { readAddress } from './address.js';
import { ROLES } from '../frame/registry.js';
import { renderLogin } from './screen.js';
import { doLogin } from './submit.js';
import { UI } from '../frame/state.js';

export const signInScreen = {
  name: 'signin',
  view: 'signin',
  roles: [ROLES.guest],
  fields: {
    authMode: 'login', // login, register, forgot, reset or sent
    choose: null, // the companies offered after a sign-in that matched several
    loginErr: '',
    notice: undefined,
    signupOpen: false,
    needsCompany: undefined,
    mail: undefined,
    showServer: false,
    needVerify: false,
    pending: undefined, // the details of the sign-in in progress
    sentEmail: undefined,
    resetToken: undefined,
    loginShape: undefined,
  },
  draw: renderLogin,
  atStart: readAddress,
  signedOut(expired) {
    if (!expired) return;
    const why = BL.S.expiredWhy;
    UI.loginErr = T('You have been signed out. Please sign in again.') + (why ? ` (${why})` : '');
  },
  actions: loginActions,
  changes: [{ on: '#rem', run: rememberChanged, redraw: 'none' }],
  submits: [{ on: '#loginform', run: (form) => doLogin(form), redraw: 'none' }],
};
