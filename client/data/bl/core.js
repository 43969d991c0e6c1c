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
import { makeModel } from './model/index.js';
import { makeBalances } from './money/balances.js';
import { makeLedger } from './money/ledger.js';
import { makeQueue } from './actions/queue.js';
import { makeTickActions } from './actions/ticks.js';
import { makeWorksheetActions } from './actions/worksheets.js';
import { makeMoneyActions } from './actions/money.js';
import { makeOnline } from './online.js';

export function createCore(env) {
  const S = newState();
  const settings = makeSettings(env.storage);
  const server = makeServer(env, settings);
  const { http, rawCall } = makeTransport({ env, S, baseURL: server.baseURL });
  const events = makeEvents(S, env.log);
  const store = makeStore({ env, S, settings });
  const tokens = makeTokenStore(env, settings);
  let session = null; // sync ends sessions by expiry; session stops the sync: resolved lazily
  const m = makeModel({ env, S });
  const expired = (why) => session.expired(why);
  const sync = makeSync({ env, S, http, store, events, expired, recordsChanged: m.recordsChanged });
  session = makeSession({ env, S, settings, tokens, http, store, events, sync });
  const requests = makeRequests({ http });
  const uuid = makeUuid(env.crypto);
  const queue = makeQueue({ S, uuid, store, events, syncSoon: sync.syncSoon, m });
  const acts = { S, uuid, queue, m };
  const online = makeOnline({ env, S, http, rawCall, syncSoon: sync.syncSoon, baseURL: server.baseURL });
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
    ...m,
    ...makeBalances({ S, m }),
    ...makeLedger({ env, S, http, events }),
    upsert: queue.upsert,
    upsertMany: queue.upsertMany,
    remove: queue.remove,
    ...makeTickActions(acts),
    ...makeWorksheetActions(acts),
    ...makeMoneyActions(acts),
    ...online,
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
    holdSync: c.holdSync,
    rejected: c.rejected,
    clearRejected: c.clearRejected,
    clearDroppedByRestore: c.clearDroppedByRestore,
    config: c.config,
    ...pick(c, MODEL_API),
  };
}

// The record model, actions, balances and online-only requests.
const MODEL_API = [
  'list', 'get', 'custIdx', 'row', 'worksheets', 'onWorksheets', 'ticks', 'eventsAll', 'eventsFor',
  'isTick', 'effectiveNext', 'lastDone', 'hasCompleted', 'isActiveJob', 'effPrice', 'bestAddr',
  'roundsSorted', 'todayISO', 'myPerms',
  'upsert', 'upsertMany', 'remove', 'tick', 'tickAll', 'untick', 'newWorksheet', 'renameWorksheet', 'deleteWorksheet',
  'ensureWorksheet', 'uniqueWorksheetName', 'addJobs', 'removeJob', 'pay', 'adjust', 'payMethods',
  'lastMethod',
  'loadLedger', 'customerBalance', 'jobBalance', 'shownBalance', 'debtors', 'lastPayment',
  'lastPaymentOf', 'isGoCardless', 'owed', 'oldLedger', 'jobLedger', 'historyUpdate',
  'historyDelete', 'historyUndo', 'report',
  'call', 'users', 'people', 'name', 'setHolders', 'signOff', 'addUser', 'patchUser',
  'paymentMethodUsage', 'backupDownload', 'backupInspect', 'backupRestore', 'backupJob',
  'standaloneAvailable', 'standaloneInspect', 'standaloneImport', 'spreadsheetPreview',
  'spreadsheetCheck', 'spreadsheetImport', 'noticeSettings',
  'saveNoticeSettings', 'customerNotices', 'printPDF',
];

function pick(c, names) {
  return Object.fromEntries(names.map((n) => [n, c[n]]));
}
