// Sessions: signing in, creating a company, restoring a saved session at
// start-up, and ending one by sign-out or expiry; plus the account requests
// behind the sign-in screens.

import { T } from './i18n.js';
import { bump } from './state.js';
import { outboxKey } from './store.js';

export const SESSION_KEY = 'blsync.session';

// The text inside the user agent's first round brackets, e.g. "X11; Linux x86_64".
export function deviceName(userAgent) {
  const m = /\(([^)]*)\)/.exec(userAgent || '');
  return (m && m[1] ? m[1] : 'browser').slice(0, 60);
}

function readSaved(text) {
  try {
    const rec = JSON.parse(text);
    const id = (v) => (typeof v === 'string' && v !== '') || typeof v === 'number';
    return rec && typeof rec === 'object' && id(rec.tenant_id) && id(rec.user_id) ? rec : null;
  } catch {
    return null;
  }
}

const trimmed = (v) => String(v ?? '').trim();

export function makeSession({ env, S, settings, tokens, http, store, events, sync }) {
  async function begin(r) {
    const session = {
      token: r.token,
      tenant_id: r.tenant_id,
      user_id: r.user_id,
      role: r.role,
      name: '',
      company: '',
    };
    S.session = session;
    S.cursor = 0;
    S.epoch = -1;
    S.companyEpoch = null;
    // a failure of an earlier session says nothing about this one
    Object.assign(S, { online: true, serverBusy: false, backoff: 0, n401: 0 });
    try {
      const me = (await http('GET', '/me')) || {};
      session.name = (me.user && me.user.name) || '';
      session.company = (me.company && me.company.name) || '';
      if (me.user && me.user.email) session.email = me.user.email;
    } catch (err) {
      if (err.status === 401) {
        if (S.session === session) S.session = null;
        const refused = new Error(
          T('The server signed you in but then refused the new session ({why}).', {
            why: err.message,
          }),
        );
        refused.status = 401;
        throw refused;
      }
      // no signal or a server fault: the session stands, name and company follow later
    }
    const { token, ...saved } = session;
    settings.set(SESSION_KEY, JSON.stringify(saved));
    await tokens.set(token);
    await store.openFor(session);
    return session;
  }

  async function init() {
    const saved = readSaved(settings.get(SESSION_KEY));
    if (!saved) return null;
    const token = await tokens.get();
    if (!token) return null;
    const session = { ...saved, token };
    await store.openFor(session);
    return S.session === session ? session : null;
  }

  async function login(email, password, tenantId, company) {
    const body = { email, password, device_name: deviceName(env.userAgent) };
    if (tenantId) body.tenant_id = tenantId;
    if (trimmed(company)) body.company_name = trimmed(company);
    const r = (await http('POST', '/auth/login', body)) || {};
    if (r.choose_company) return { choose: r.choose_company };
    return { session: await begin(r) };
  }

  async function register(companyName, name, email, password, acceptTerms) {
    const body = {
      company_name: companyName,
      name,
      email,
      password,
      accept_terms: Boolean(acceptTerms),
      // the company's starting lists are named in the language it signed up in
      language: globalThis.LANG ?? 'en-GB',
    };
    const r = (await http('POST', '/auth/register-company', body)) || {};
    if (r.verify_required) return { verify: true, email: r.email };
    return { session: await begin(r) };
  }

  const withCompany = (email, company) =>
    trimmed(company) ? { email, company_name: trimmed(company) } : { email };

  async function wipe() {
    const session = S.session;
    if (session) {
      try {
        await http('POST', '/auth/logout');
      } catch {
        // ending the session here must not depend on the server
      }
    }
    S.session = null; // from here on no request carries the old token
    settings.remove(SESSION_KEY);
    if (session) settings.remove(outboxKey(session));
    await tokens.remove();
    if (session) await store.deleteFor(session);
    Object.assign(S, {
      session: null,
      recs: new Map(),
      cursor: 0,
      epoch: -1,
      companyEpoch: null,
      outbox: [],
      acked: [],
      rejected: [],
      droppedByRestore: 0,
      db: null,
      names: {},
      ledger: null,
      ledgerFresh: false,
      ledgerErr: null,
      ledgerBusy: null,
      hist: {},
      lastSync: null,
    });
    sync.stop();
    bump(S);
    events.emit('signout');
  }

  async function expired(why) {
    await wipe();
    S.expiredWhy = why || '';
    events.emit('expired');
  }

  return {
    begin,
    init,
    login,
    register,
    wipe,
    expired,
    async logout() {
      try {
        await wipe();
      } catch (err) {
        env.log.error(err);
      }
    },
    verifyEmail: (token) => http('POST', '/auth/verify-email', { token }),
    resendVerification: (email, company) =>
      http('POST', '/auth/resend-verification', withCompany(email, company)),
    forgotPassword: (email, company) =>
      http('POST', '/auth/forgot-password', withCompany(email, company)),
    resetPassword: (token, newPassword) =>
      http('POST', '/auth/reset-password', { token, new_password: newPassword }),
  };
}
