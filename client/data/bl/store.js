// Keeps one person's data on the device: the local database (confirmed
// records, sync position, last balances, waiting changes) and the second copy
// of the waiting changes in the per-device settings, written synchronously so
// that a page closed before the database commits loses nothing.
//
// Both copies are written by difference (the entries that changed), never as
// the whole list, so queueing N changes costs time linear in N. The settings
// copy holds only the entries whose database write has not finished (all of
// them when there is no database): it stays small and is written at once.

import { bump } from './state.js';
import * as idb from './idb.js';

export const dbName = (s) => `blsync-${s.tenant_id}-${s.user_id}`;
export const outboxKey = (s) => `blsync.outbox:${s.tenant_id}:${s.user_id}`;

// The settings copy of the waiting changes; anything malformed counts as nothing.
export function parseOutboxCopy(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(list)) return [];
  return list.filter(
    (e) =>
      e &&
      typeof e.n === 'number' &&
      Number.isFinite(e.n) &&
      e.op &&
      typeof e.op === 'object' &&
      typeof e.op.op_id === 'string' &&
      e.op.op_id !== '',
  );
}

// Both copies joined by entry number, the settings copy winning, oldest first.
export function mergeOutbox(fromDb, fromSettings) {
  const byN = new Map();
  for (const e of fromDb) byN.set(e.n, e);
  for (const e of fromSettings) byN.set(e.n, e);
  return [...byN.values()].sort((a, b) => a.n - b.n);
}

const ignore = () => {};

export function makeStore({ env, S, settings }) {
  const write = (stores, fn) => idb.tx(S.db, stores, 'readwrite', fn).catch(ignore);
  let unsaved = new Map(); // n -> entry: the settings copy
  const syncRecord = () => ({
    k: 'sync',
    cursor: S.cursor,
    epoch: S.epoch,
    seq: S.seq,
    lastSync: S.lastSync,
  });

  // Makes `session` current and loads everything saved for it. Nothing becomes
  // visible until every read is done, so records never show without the
  // waiting changes layered over them, or the reverse.
  async function openFor(session) {
    try {
      Promise.resolve(env.persist && env.persist()).catch(ignore);
    } catch {
      // the platform may refuse; it is only a request
    }
    S.session = session;
    const db = await idb.open(env.indexedDB, dbName(session));
    const meta = await idb.all(db, 'meta');
    const recs = await idb.all(db, 'rec');
    const saved = await idb.all(db, 'out');
    const copy = parseOutboxCopy(settings.get(outboxKey(session)));
    if (S.session !== session) {
      // signed out while loading: this data belongs to nobody now
      if (db) db.close();
      return;
    }
    const entries = mergeOutbox(saved, copy);
    const sync = meta.find((m) => m.k === 'sync');
    const ledger = meta.find((m) => m.k === 'ledger');

    S.db = db;
    S.recs = new Map(recs.map((r) => [r.key, r]));
    S.outbox = entries.filter((e) => e.a === undefined);
    S.acked = entries.filter((e) => e.a !== undefined);
    S.cursor = sync ? sync.cursor : 0;
    S.epoch = sync ? sync.epoch : -1;
    S.lastSync = sync ? sync.lastSync : null;
    S.seq = Math.max(0, (sync && sync.seq) || 0, ...entries.map((e) => e.n));
    S.ledger = ledger ? ledger.v : null;
    S.ledgerErr = null;
    S.ledgerFresh = false;
    unsaved = new Map();
    bump(S);
    // what only the settings copy held reaches the database now
    const fromCopy = new Set(copy.map((e) => e.n));
    persistOutbox(entries.filter((e) => fromCopy.has(e.n)));
  }

  function persistMeta() {
    return write(['meta'], (s) => s.meta.put(syncRecord()));
  }

  function writeCopy() {
    const key = outboxKey(S.session);
    if (unsaved.size) settings.set(key, JSON.stringify([...unsaved.values()]));
    else settings.remove(key);
  }

  // Records a change to the waiting changes: `changed` entries added or
  // replaced, `gone` the numbers of entries no longer waiting. Settings copy
  // first and at once, then the database; resolves when the database write has
  // finished (or failed, which is ignored: the settings copy keeps the entries).
  function persistOutbox(changed = [], gone = []) {
    if (!S.session) return Promise.resolve();
    for (const e of changed) unsaved.set(e.n, e);
    for (const n of gone) unsaved.delete(n);
    writeCopy();
    if (!S.db) return Promise.resolve();
    const session = S.session;
    const saving = unsaved;
    return idb
      .tx(S.db, ['out'], 'readwrite', (s) => {
        for (const e of changed) s.out.put(e);
        for (const n of gone) s.out.delete(n);
      })
      .then(() => {
        if (S.session !== session || unsaved !== saving) return;
        const before = unsaved.size;
        for (const e of changed) if (unsaved.get(e.n) === e) unsaved.delete(e.n);
        if (unsaved.size !== before) writeCopy();
      }, ignore);
  }

  // One pull page and the cursor that follows it: saved together or not at all.
  // `changes` holds [key, envelope] pairs in the server's order, null for a deletion.
  function persistPage(changes) {
    return write(['rec', 'meta'], (s) => {
      for (const [key, rec] of changes) {
        if (rec) s.rec.put(rec);
        else s.rec.delete(key);
      }
      s.meta.put(syncRecord());
    });
  }

  function persistReset(keepLedger = false) {
    return write(['rec', 'meta'], (s) => {
      s.rec.clear();
      if (!keepLedger) s.meta.delete('ledger');
    });
  }

  async function deleteFor(session) {
    if (S.db) S.db.close();
    S.db = null;
    await idb.remove(env.indexedDB, dbName(session));
  }

  return { openFor, persistMeta, persistOutbox, persistPage, persistReset, deleteFor };
}
