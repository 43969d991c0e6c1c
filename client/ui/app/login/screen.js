// Draws the sign-in screens. A screen is built once per shape; afterwards only
// its changing lines are refreshed, so typed text survives server answers.

import { $, setHtml } from '../frame/dom.js';
import { esc } from '../frame/esc.js';
import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';
import { UPD, updBanner } from '../frame/update.js';
import { chooseBody, forgotBody, forgotLead, nextLink, resetBody, sentBody, signInBody } from './bodies.js';
import { loadConfig } from './config.js';
import { remembering } from './prefs.js';

// The server field is for builds that neither fix the server nor are served by it.
const serverFieldApplies = () => !globalThis.BL_CONFIG?.server && !BL.hosted();
const serverFieldShown = () => serverFieldApplies() && (BL.needsServer() || UI.showServer);
const serverOrigin = () => BL.baseURL() || globalThis.location.origin;

function linksHtml() {
  const register = UI.authMode === 'register';
  const link = (act, label) => `<button type="button" class="link" data-act="${act}">${label}</button>`;
  let html = link('lang', T('Language'));
  if (serverFieldApplies() && BL.baseURL() && !serverFieldShown()) html += nextLink(link('changeserver', T('Change server')));
  if (UI.signupOpen || register) html += nextLink(link('switch', register ? T('I already have an account') : T('Create a new company')));
  else html += nextLink(`<span>${T('Ask your administrator for a login.')}</span>`);
  if (!register && UI.mail) html += nextLink(link('forgot', T('Forgot your password?')));
  if (UI.needVerify) html += nextLink(link('resend', T('Send the confirmation email again')));
  if (!register) {
    const o = serverOrigin();
    const a = (path, label) => `<a href="${esc(o + path)}" target="_blank" rel="noopener">${label}</a>`;
    html += `<br>${a('/terms', T('Terms of Service'))}${nextLink(a('/privacy', T('Privacy Policy')))}`;
  }
  return html;
}

// Email and password are offered to the platform's password memory only when
// creating a company or when the person chose to be remembered.
export function applyRemember() {
  const register = UI.authMode === 'register';
  const on = register || ($('rem')?.checked ?? remembering());
  $('email')?.setAttribute('autocomplete', on ? 'email' : 'off');
  $('password')?.setAttribute('autocomplete', register ? 'new-password' : on ? 'current-password' : 'off');
}

function refresh() {
  const err = $('loginErr');
  if (err) err.textContent = UI.loginErr || '';
  const links = $('authLinks');
  if (links) setHtml(links, linksHtml());
  const company = $('companyField');
  if (company && UI.authMode !== 'register') {
    const hide = UI.needsCompany === false;
    company.hidden = hide;
    $('company').disabled = hide;
  }
  const lead = $('forgotLead');
  if (lead) lead.textContent = forgotLead(UI.needsCompany !== false);
  const back = $('backSlot');
  if (back) {
    const show = UI.authMode === 'login' && UI.signupOpen;
    setHtml(back, show ? `<button type="button" class="btn quiet small back" data-act="switch">‹ ${T('Create a new company')}</button>` : '');
  }
}

function formShapeOf() {
  return [
    UI.authMode,
    UI.choose ? JSON.stringify(UI.choose) : '',
    UI.showServer,
    BL.needsServer(),
    UI.notice ?? '',
    UI.sentEmail ?? '',
  ].join('|');
}
const updateShapeOf = () => [UPD.found?.version ?? '', UPD.busy, UPD.err].join('|');

// The update state is part of the screen's shape, so a version found while someone types
// rebuilds the screen; the same form then gets back what was typed and which field had focus.
// Any other rebuild (a refusal, another form) gets back the text boxes by name, never a password.
let lastForm = '';
function typedFields(sameForm) {
  const fields = [...document.querySelectorAll('#loginform input')];
  if (!sameForm) {
    const text = fields.filter((f) => f.name && f.value && f.type !== 'password' && f.type !== 'checkbox');
    const values = new Map(text.map((f) => [f.name, f.value]));
    return () => {
      for (const [name, value] of values) {
        const box = $('loginform')?.elements.namedItem(name);
        if (box instanceof HTMLInputElement && box.type !== 'password') box.value = value;
      }
    };
  }
  const focused = fields.indexOf(document.activeElement);
  const values = fields.map((f) => (f.type === 'checkbox' ? f.checked : f.value));
  return () => {
    const now = [...document.querySelectorAll('#loginform input')];
    now.forEach((f, i) => {
      if (f.type === 'checkbox') f.checked = values[i];
      else f.value = values[i];
    });
    now[focused]?.focus();
  };
}

function body() {
  if (UI.choose) return chooseBody(UI.choose);
  const withServer = serverFieldShown();
  switch (UI.authMode) {
    case 'sent':
      return sentBody(UI.sentEmail);
    case 'forgot':
      return forgotBody(withServer, UI.needsCompany !== false);
    case 'reset':
      return resetBody();
    default:
      return `${signInBody(UI.authMode === 'register', withServer, serverOrigin())}<div id="authLinks" class="links"></div>`;
  }
}

export function renderLogin() {
  $('bar').hidden = true;
  document.body.classList.remove('signed-in', 'sched');
  loadConfig(() => render(true));
  const form = formShapeOf();
  const shape = `${form}|${updateShapeOf()}`;
  const main = $('main');
  if (main.querySelector('.auth') && UI.loginShape === shape) return refresh();
  const restoreTyped = main.querySelector('.auth') ? typedFields(lastForm === form) : null;
  UI.loginShape = shape;
  lastForm = form;
  const notice = UI.notice ? `<div class="notice" role="status">${esc(UI.notice)}</div>` : '';
  main.classList.remove('same');
  main.innerHTML = `${UPD.found ? updBanner() : ''}<div class="auth"><section class="panel auth-card">${body()}
<div id="loginErr" class="loginerr" role="alert"></div>${notice}</section></div>`;
  restoreTyped?.();
  refresh();
  applyRemember();
}
