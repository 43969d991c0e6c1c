// Wires the data layer's parts together over one platform record. `createCore`
// gives every internal function (for the later parts of the layer and for
// tests); `publicBL` is the surface the screens call.

import { newState } from './state.js';
import { makeSettings } from './settings.js';
import { cleanServer, makeServer } from './server.js';
import { makeUuid } from './uuid.js';
import { makeTransport } from './transport.js';
import { makeEvents } from './events.js';
import { makeStore } from './store.js';
import { makeTokenStore } from './tokens.js';
import { makeSession } from './session.js';
import { makeSync } from './sync.js';
import { makeRequests } from './requests.js';

export function createCore(env) {
  const S = newState();
  const settings = makeSettings(env.storage);
  const server = makeServer(env, settings);
  const { http, rawCall } = makeTransport({ env, S, baseURL: server.baseURL });
  const events = makeEvents(S, env.log);
  const store = makeStore({ env, S, settings });
  const tokens = makeTokenStore(env, settings);
  let session = null; // sync ends sessions by expiry; session stops the sync: resolved lazily
  const sync = makeSync({ env, S, http, store, events, expired: (why) => session.expired(why) });
  session = makeSession({ env, S, settings, tokens, http, store, events, sync });
  const requests = makeRequests({ http });
  return {
    env,
    S,
    settings,
    uuid: makeUuid(env.crypto),
    cleanServer,
    ...server,
    http,
    rawCall,
    ...events,
    ...store,
    ...session,
    ...sync,
    ...requests,
  };
}

export function publicBL(c) {
  return {
    S: c.S,
    baseURL: c.baseURL,
    needsServer: c.needsServer,
    hosted: c.hosted,
    setServer: c.setServer,
    cleanServer: c.cleanServer,
    uuid: c.uuid,
    on: c.on,
    init: c.init,
    login: c.login,
    register: c.register,
    verifyEmail: c.verifyEmail,
    resendVerification: c.resendVerification,
    forgotPassword: c.forgotPassword,
    resetPassword: c.resetPassword,
    logout: c.logout,
    start: c.start,
    sync: c.sync,
    syncSoon: c.syncSoon,
    pending: c.pending,
    rejected: c.rejected,
    clearRejected: c.clearRejected,
    config: c.config,
  };
}
