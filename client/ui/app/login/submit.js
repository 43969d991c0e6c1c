// Submitting the sign-in, create-company and password forms.

import { showAppError } from '../frame/apperror.js';
import { boot } from '../frame/start.js';
import { UI } from '../frame/state.js';
import { forgetConfig } from './config.js';
import { lastCompany, saveCompany, saveRemember } from './prefs.js';
import { render } from '../frame/render.js';

const CONFIRM_FIRST = 'Please confirm your email address first: open the link we emailed you.';

export const outOfReach = () =>
  T('Could not reach the server. Check your signal and, in a desktop or phone app, the server address.');

function originHint() {
  const base = BL.baseURL();
  const origin = globalThis.location.origin;
  if (!base || base === origin) return '';
  return ` ${T('If the address is right, the server may not allow this app yet: it identifies itself as {origin}.', { origin })}`;
}

// Stores a typed server address; false (with the error line set) when it is not acceptable.
function takeServer(form) {
  const box = form?.elements?.namedItem('server');
  if (!box) return true;
  if (!BL.setServer(box.value)) {
    UI.loginErr = T('Enter the server address, starting with https://');
    return false;
  }
  UI.showServer = false;
  forgetConfig();
  return true;
}

const formValues = (form) => {
  const v = Object.fromEntries(new FormData(form));
  delete v.server;
  return v;
};

export async function doLogin(form, tenant) {
  if (UI.authMode === 'forgot' || UI.authMode === 'reset') return doMail(form);
  UI.loginErr = '';
  UI.notice = undefined;
  UI.needVerify = false;
  const v = form ? formValues(form) : (UI.pending ?? {});
  UI.pending = v;
  if (form && !takeServer(form)) return render();
  const register = UI.authMode === 'register' && !tenant;
  try {
    const r = register
      ? await BL.register(v.company, v.name, v.email, v.password, Boolean(v.terms))
      : await BL.login(v.email, v.password, tenant, v.company);
    if (v.company) saveCompany(v.company);
    if (!register) saveRemember(v.rem === 'on', v.email);
    if (r?.verify) {
      Object.assign(UI, { authMode: 'sent', sentEmail: r.email, pending: undefined });
      return render();
    }
    if (r?.choose) {
      UI.choose = r.choose;
      return render();
    }
    Object.assign(UI, { choose: null, pending: undefined, view: 'work', ws: null });
  } catch (e) {
    UI.needVerify = e?.raw === CONFIRM_FIRST;
    UI.loginErr = e?.offline ? outOfReach() + originHint() : e?.message || T('Could not sign in');
    return render();
  }
  try {
    await boot();
  } catch (e) {
    showAppError(T('signed in, but the app could not open: {why}', { why: e?.message ?? String(e) }));
  }
}

export async function doMail(form) {
  UI.loginErr = '';
  UI.notice = undefined;
  if (!takeServer(form)) return render();
  const v = formValues(form);
  try {
    if (UI.authMode === 'forgot') {
      await BL.forgotPassword(v.email, v.company ?? '');
      if (v.company) saveCompany(v.company);
      UI.authMode = 'login';
      UI.notice = T('If those details match an account, an email with a link is on its way. The link works for 1 hour.');
    } else {
      if (v.password !== v.password2) {
        UI.loginErr = T('The two passwords are not the same.');
        return render();
      }
      await BL.resetPassword(UI.resetToken, v.password);
      Object.assign(UI, { authMode: 'login', resetToken: undefined });
      UI.notice = T('Your password has been changed. Sign in with the new one.');
    }
  } catch (e) {
    UI.loginErr = e?.offline ? outOfReach() : e?.message || T('Something went wrong');
  }
  render();
}

export async function resend() {
  const email = UI.sentEmail || UI.pending?.email;
  const company = UI.pending?.company || lastCompany();
  try {
    await BL.resendVerification(email, company);
    UI.notice = T('Email sent again.');
    UI.loginErr = '';
  } catch (e) {
    UI.loginErr = e?.offline ? outOfReach() : e?.message || T('Something went wrong');
  }
  render();
}
