// The sync engine: one round at a time pushes the outbox in batches, then
// pulls pages of confirmed records, and decides what a failure means (no
// signal: back off; refusal: report; outdated client; session refused: expiry).

import { bump } from './state.js';

export const SCHEMA = 3;
export const PAGE = 2000;
export const BATCH = 100;
export const SYNC_ENTITIES = [
  'customer',
  'address',
  'contact',
  'job',
  'note',
  'round',
  'service',
  'payment_method',
  'tax_code',
  'account',
  'worksheet',
  'worksheet_item',
  'worksheet_user',
  'worker_perm',
  'handin',
  'event',
  'signoff',
].join(',');

const SOON_MS = 350;
const RECHECK_MS = 1500;
const FIRST_BACKOFF_MS = 6000;
const MAX_BACKOFF_MS = 60000;
const POLL_S = 30;
// The answer to a push made on the company's data from before a restore: nothing of it applied.
const MADE_BEFORE_RESTORE = 409;

// Raised when the session a round served has ended while the round waited for
// an answer: nothing the round still holds may touch the state.
class StaleRound extends Error {}

// An answer we cannot use counts as a failure without a status (back-off).
function unusable(what) {
  return new Error(`unusable ${what} answer`);
}

export function makeSync({ env, S, http, store, events, expired }) {
  let round = 0; // identifies the running round, so a stale one never clears a new one's mark
  let triggersOn = false;

  const belongsTo = (token) => S.session && S.session.token === token;
  const checkSession = (token) => {
    if (!belongsTo(token)) throw new StaleRound();
  };

  function cancelRetry() {
    if (S.retryT) env.clearTimeout(S.retryT);
    S.retryT = null;
  }

  function retryIn(ms) {
    cancelRetry();
    S.retryT = env.setTimeout(() => {
      S.retryT = null;
      sync();
    }, ms);
  }

  // The company's data was replaced since the waiting changes were made (a
  // restore): they belong to data that is gone, so they are dropped, with those
  // accepted before it, and counted for the banner. Changes made afterwards stay.
  function dropChangesOfOldData() {
    const gone = [...S.outbox, ...S.acked].map((e) => e.n);
    S.droppedByRestore += S.outbox.length;
    S.outbox = [];
    S.acked = [];
    bump(S);
    return store.persistOutbox([], gone);
  }

  // The server refused the push as made before a restore: drop what waits and
  // take the company again from the start, in this round's pull.
  async function startAgainAfterRestore() {
    await dropChangesOfOldData();
    Object.assign(S, { cursor: 0, epoch: -1, companyEpoch: null });
    store.persistMeta();
  }

  function pushBody(batch) {
    const body = { schema_version: SCHEMA, ops: batch.map((e) => e.op) };
    // the data the changes were made on; a device that does not know yet sends none
    if (S.companyEpoch !== null) body.company_epoch = S.companyEpoch;
    return body;
  }

  async function pushAll(token) {
    while (S.outbox.length) {
      const batch = S.outbox.slice(0, BATCH);
      S.sending = new Set(batch); // creations the server may be applying now (actions/queue.js)
      let answer;
      try {
        answer = await http('POST', '/sync/push', pushBody(batch)).finally(() => {
          S.sending = null;
        });
      } catch (err) {
        if (err.status !== MADE_BEFORE_RESTORE) throw err;
        checkSession(token);
        await startAgainAfterRestore();
        checkSession(token);
        return;
      }
      checkSession(token);
      if (!answer || !Array.isArray(answer.results)) throw unusable('push');
      const results = new Map();
      for (const r of answer.results) if (r && typeof r.op_id === 'string') results.set(r.op_id, r);
      const answered = new Set();
      const accepted = [];
      const dropped = [];
      for (const entry of batch) {
        const r = results.get(entry.op.op_id);
        if (!r) continue;
        answered.add(entry);
        if (r.status === 'ok') {
          accepted.push({ ...entry, a: typeof r.version === 'number' ? r.version : 0 });
        } else {
          dropped.push(entry.n);
          const refused = { n: entry.n, entity: entry.op.entity };
          if (entry.op.patch && entry.op.patch.kind !== undefined) refused.kind = entry.op.patch.kind;
          Object.assign(refused, { code: r.code, message: r.message, at: env.now() });
          S.rejected.push(refused);
        }
      }
      // changes queued while the request was out stay, behind the unanswered ones
      S.outbox = S.outbox.filter((e) => !answered.has(e));
      S.acked.push(...accepted);
      bump(S);
      await store.persistOutbox(accepted, dropped);
      checkSession(token);
      if (!answered.size) return;
    }
  }

  // `walk`: where this round's pages began and the server's position when the
  // first was answered, so no deletion comes of a record this device never held.
  function pullPath(walk) {
    const query =
      `/sync/pull?since=${encodeURIComponent(S.cursor)}&epoch=${encodeURIComponent(S.epoch)}` +
      `&limit=${PAGE}&schema_version=${SCHEMA}&entities=${SYNC_ENTITIES}`;
    return walk.seq === null ? query : `${query}&walk_since=${walk.since}&walk_seq=${walk.seq}`;
  }

  // A first download can take many pages: each one is reported, with how far
  // it has come through the company's changes when the server says where they end.
  function reportProgress(page, received) {
    S.download = {
      received,
      position: page.next_since,
      last: typeof page.last_seq === 'number' ? page.last_seq : null,
    };
    events.emit('progress');
  }

  // Resolves once every page is in memory, with `written`: the promise of their writes.
  async function pullAll(token) {
    const first = !S.lastSync;
    let received = 0;
    const walk = { since: S.cursor, seq: null };
    for (;;) {
      const page = await http('GET', pullPath(walk));
      checkSession(token);
      if (
        !page ||
        !Array.isArray(page.changes) ||
        typeof page.next_since !== 'number' ||
        typeof page.epoch !== 'number'
      ) {
        throw unusable('pull');
      }
      // Only the company's own epoch tells a restore; a worker's copy also starts
      // again when what they may see changes, and that keeps their waiting changes.
      const companyEpoch = typeof page.company_epoch === 'number' ? page.company_epoch : S.companyEpoch;
      if (S.companyEpoch !== null && companyEpoch > S.companyEpoch) {
        await dropChangesOfOldData();
        checkSession(token);
      }
      // an answer came: whatever failed before, the server is reachable again
      S.online = true;
      S.serverBusy = false;
      if (page.reset) walk.since = 0;
      if (typeof page.walk_seq === 'number') walk.seq = page.walk_seq;
      if (page.reset) {
        S.recs = new Map();
        // balances of the data this reset delivers (a first sign-in's) stay
        const keepLedger = Boolean(S.ledger) && S.ledger.epoch === page.epoch;
        if (!keepLedger) Object.assign(S, { ledger: null, ledgerFresh: false, ledgerErr: null });
        store.persistReset(keepLedger);
      }
      const saved = [];
      for (const c of page.changes) {
        const key = `${c.entity}|${c.uuid}`;
        if (c.deleted) {
          S.recs.delete(key);
          saved.push([key, null]);
        } else {
          const rec = {
            key,
            entity: c.entity,
            uuid: c.uuid,
            version: c.version,
            seq: c.seq,
            data: c.data,
            by: c.updated_by,
            at: c.updated_at,
          };
          S.recs.set(key, rec);
          saved.push([key, rec]);
        }
      }
      const moved =
        page.next_since !== S.cursor || page.epoch !== S.epoch || companyEpoch !== S.companyEpoch;
      const changed = Boolean(page.reset) || saved.length > 0 || moved;
      S.cursor = page.next_since;
      S.epoch = page.epoch;
      S.companyEpoch = companyEpoch;
      if (changed) bump(S);
      received += saved.length;
      // "more" on a page that moved nothing would loop for ever
      const last = !page.more || !changed;
      if (first) reportProgress(page, received);
      // Pages are written in order by the database; the next page is fetched
      // meanwhile, and the round waits only for the last write.
      const written = store.persistPage(saved);
      if (last) return { written };
    }
  }

  async function failed(err, token, mine) {
    if (err.status === 401) {
      if (mine === round) S.syncing = false; // another round may start while we check
      if (!belongsTo(token)) return;
      let alive = false;
      try {
        await http('GET', '/me');
        alive = true;
      } catch {
        // the check failed: treated as a refused session
      }
      if (!belongsTo(token)) return;
      if (alive && S.n401 === 0) {
        S.n401 = 1;
        retryIn(RECHECK_MS);
        return;
      }
      S.n401 = 0;
      await expired(`${err.path || 'sync'}: ${err.message}`);
    } else if (err.status === 426) {
      S.updateRequired = true;
    } else if (err.offline || !err.status || err.status >= 500) {
      if (!err.offline && !err.status) env.log.warn('sync:', err);
      S.online = false;
      S.serverBusy = err.status >= 500;
      S.backoff = Math.min(MAX_BACKOFF_MS, S.backoff ? S.backoff * 2 : FIRST_BACKOFF_MS);
      retryIn(S.backoff);
    } else {
      env.log.warn(`sync refused (${err.status}): ${err.message}`);
    }
  }

  async function sync() {
    if (S.syncing || S.held || !S.session) return;
    const mine = ++round;
    S.syncing = true;
    events.emit('sync');
    const token = S.session.token;
    try {
      await pushAll(token);
      const { written } = await pullAll(token);
      if (S.acked.length) {
        const confirmed = S.acked.map((e) => e.n);
        S.acked = [];
        bump(S);
        store.persistOutbox([], confirmed);
      }
      Object.assign(S, { n401: 0, online: true, serverBusy: false, backoff: 0, lastSync: env.now() });
      store.persistMeta(); // ordered after the pages: a close before they are written resumes from the last one
      S.updateRequired = false;
      // The screens draw from memory now; the round ends once the pages are written.
      events.emit('change');
      await written;
      checkSession(token);
    } catch (err) {
      if (!(err instanceof StaleRound)) await failed(err, token, mine);
    } finally {
      if (mine === round) {
        S.syncing = false;
        S.download = null;
      }
      events.emit('sync');
      events.emit('change');
    }
  }

  function syncSoon() {
    if (S.pushT) env.clearTimeout(S.pushT);
    S.pushT = env.setTimeout(() => {
      S.pushT = null;
      sync();
    }, SOON_MS);
  }

  const visible = () => !env.document || env.document.visibilityState !== 'hidden';

  function pollSeconds() {
    const search = (env.location && env.location.search) || '';
    const n = parseInt(new URLSearchParams(search).get('poll') || '', 10);
    return n > 0 ? n : POLL_S;
  }

  function registerTriggers() {
    if (env.events) {
      env.events.addEventListener('online', () => {
        S.backoff = 0;
        cancelRetry();
        sync();
      });
      env.events.addEventListener('offline', () => {
        S.online = false;
        events.emit('sync');
      });
    }
    if (env.document) {
      env.document.addEventListener('visibilitychange', () => {
        if (visible()) sync();
      });
    }
    env.setInterval(() => {
      if (visible()) sync();
    }, pollSeconds() * 1000);
  }

  return {
    start() {
      if (!triggersOn) registerTriggers();
      triggersOn = true;
      return sync();
    },
    sync,
    syncSoon,
    pending: () => S.outbox.length,
    // While the company is being replaced on the server nothing is sent or pulled.
    holdSync(on) {
      S.held = Boolean(on);
      if (!S.held) syncSoon();
    },
    rejected: () => S.rejected,
    clearRejected() {
      S.rejected = [];
      events.emit('change');
    },
    clearDroppedByRestore() {
      S.droppedByRestore = 0;
      events.emit('change');
    },
    // A session ended: no timer may fire for it and no old round may hold the mark.
    stop() {
      cancelRetry();
      if (S.pushT) env.clearTimeout(S.pushT);
      S.pushT = null;
      S.syncing = false;
      S.download = null;
      round += 1;
    },
  };
}
