// The markup of each sign-in screen's body. Values from the person or the
// server are escaped; the client's own translated texts are placed as they are.

import { esc } from '../frame/esc.js';
import { lastCompany, rememberedEmail, remembering } from './prefs.js';

export const brand = () => `<div class="auth-brand"><img class="logo-mark" src="/logo-mark.png" alt="">
<img class="wordmark" src="/wordmark.png" alt="Orvella! Rezevo"><span class="brand-word">Rezevo</span></div>`;

// The next item of a links line, its separator kept on the same line as the link.
export const nextLink = (html) => ` <span class="pair">· ${html}</span>`;

function companyLine(c) {
  const role = c.role === 'admin' ? T('Admin') : c.role === 'worker' ? T('Staff') : c.role;
  let extra = esc(role);
  if (c.customers !== undefined && c.customers !== null) {
    extra += ` · ${esc(Tn(Number(c.customers), '{n} customer', '{n} customers'))}`;
  }
  if (c.created) {
    const d = new Date(c.created);
    if (!Number.isNaN(d.getTime())) {
      extra += ` · ${esc(T('created {date}', { date: fmtNumDate(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()) }))}`;
    }
  }
  return `<button type="button" class="btn wide" data-act="pick" data-tenant="${esc(c.tenant_id)}">${esc(c.name)} <small>(${extra})</small></button>`;
}

export function chooseBody(list) {
  return `<h1 class="title">${T('Choose a company')}</h1>
<p class="lead">${T('This login belongs to more than one company.')}</p>
<div class="companies">${list.map(companyLine).join('')}</div>`;
}

export function sentBody(email) {
  return `${brand()}<h1 class="title">${T('Check your email')}</h1>
<p class="lead">${T('We sent a link to {email}. Open it to confirm your address, then sign in. The link works for 24 hours.', { email: `<b>${esc(email)}</b>` })}</p>
<div class="links"><button type="button" class="link" data-act="resend">${T('Send the email again')}</button>${nextLink(`<button type="button" class="link" data-act="back">${T('Back to sign in')}</button>`)}</div>`;
}

const companyField = (fill) => `<label class="field" id="companyField"><span>${T('Company name')}</span>
<input name="company" id="company" required maxlength="200" autocomplete="organization" value="${fill ? esc(lastCompany()) : ''}"></label>`;

export function serverField() {
  return `<label class="field"><span>${T('Server address')}</span>
<input name="server" id="server" type="url" required placeholder="https://rezevo.example.com" value="${esc(BL.baseURL())}"
 autocapitalize="off" autocorrect="off" spellcheck="false"></label>`;
}

const backLink = () => `<div class="links"><button type="button" class="link" data-act="back">${T('Back to sign in')}</button></div>`;

// The words name only the boxes shown: the company box is left out on servers that do not need it.
export const forgotLead = (needsCompany) =>
  needsCompany
    ? T('Enter your company name and email and we will send you a link to choose a new password.')
    : T('Enter your email and we will send you a link to choose a new password.');

export function forgotBody(withServer, needsCompany) {
  return `${brand()}<h1 class="title">${T('Reset your password')}</h1>
<p class="lead" id="forgotLead">${forgotLead(needsCompany)}</p>
<form id="loginform" class="form">
${needsCompany ? companyField(true) : ''}${withServer ? serverField() : ''}
<label class="field"><span>${T('Email')}</span><input name="email" id="email" type="email" required autocomplete="email"></label>
<button class="btn primary wide" type="submit">${T('Send reset link')}</button></form>${backLink()}`;
}

export function resetBody() {
  const pw = (name, label) => `<label class="field"><span>${label}</span>
<input name="${name}" type="password" required minlength="10" maxlength="200" autocomplete="new-password"></label>`;
  return `${brand()}<h1 class="title">${T('Choose a new password')}</h1>
<form id="loginform" class="form">${pw('password', T('New password (10+ characters)'))}${pw('password2', T('Repeat the new password'))}
<button class="btn primary wide" type="submit">${T('Save password')}</button></form>${backLink()}`;
}

export function signInBody(register, withServer, origin) {
  const link = (path, label) => `<a href="${esc(origin + path)}" target="_blank" rel="noopener">${label}</a>`;
  const fields = register
    ? `${companyField(false)}<label class="field"><span>${T('Your name')}</span><input name="name" required maxlength="200" autocomplete="name"></label>`
    : companyField(true);
  const tail = register
    ? `<label class="check"><input type="checkbox" name="terms" required><span>${T('I agree to: {terms} · {privacy}', { terms: link('/terms', T('Terms of Service')), privacy: link('/privacy', T('Privacy Policy')) })}</span></label>`
    : `<label class="check"><input type="checkbox" name="rem" id="rem"${remembering() ? ' checked' : ''}><span>${T('Remember my sign-in details on this device (not on a shared computer)')}</span></label>`;
  return `${brand()}<div id="backSlot"></div>
<h1 class="title">${register ? T('Create your company') : T('Sign in')}</h1>
${register ? '' : `<p class="lead">${T('Job scheduling, worksheets and payments')}</p>`}
<form id="loginform" class="form">${fields}${withServer ? serverField() : ''}
<label class="field"><span>${T('Email')}</span><input name="email" id="email" type="email" required value="${register ? '' : esc(rememberedEmail())}"></label>
<label class="field"><span>${register ? T('Password (10+ characters)') : T('Password')}</span><input name="password" id="password" type="password" required maxlength="200"${register ? ' minlength="10"' : ''}></label>
${tail}<button class="btn primary wide" type="submit">${register ? T('Create company') : T('Sign in')}</button></form>`;
}
