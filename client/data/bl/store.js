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

// Confirmed records are kept as pages, one value each (far cheaper to write
// than one value per record): every pull page is appended with its cursor, and
// reading them in order gives the records. Past this many pages, the records
// are written again as few full pages.
const PAGES_KEPT = 64;
const RECORDS_A_PAGE = 2000;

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
  let lastPage = 0; // number of the newest page of records written
  const syncRecord = () => ({
    k: 'sync',
    cursor: S.cursor,
    epoch: S.epoch,
    companyEpoch: S.companyEpoch,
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
    const pages = await idb.all(db, 'page');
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
    S.recs = replay(pages);
    lastPage = pages.length ? pages[pages.length - 1].n : 0;
    S.outbox = entries.filter((e) => e.a === undefined);
    S.acked = entries.filter((e) => e.a !== undefined);
    S.cursor = sync ? sync.cursor : 0;
    S.epoch = sync ? sync.epoch : -1;
    S.companyEpoch = sync && typeof sync.companyEpoch === 'number' ? sync.companyEpoch : null;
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
    if (pages.length > PAGES_KEPT) compact();
  }

  // The pages in order: each record as its latest page left it.
  function replay(pages) {
    const recs = new Map();
    for (const page of pages) {
      for (const [key, rec] of page.changes) {
        if (rec) recs.set(key, rec);
        else recs.delete(key);
      }
    }
    return recs;
  }

  // The records now held, in place of every page, in one transaction.
  function compact() {
    const recs = [...S.recs];
    write(['page'], (s) => {
      s.page.clear();
      lastPage = 0;
      for (let i = 0; i < recs.length; i += RECORDS_A_PAGE) {
        s.page.put({ n: ++lastPage, changes: recs.slice(i, i + RECORDS_A_PAGE) });
      }
    });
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
    return write(['page', 'meta'], (s) => {
      if (changes.length) s.page.put({ n: ++lastPage, changes });
      s.meta.put(syncRecord());
    });
  }

  function persistReset(keepLedger = false) {
    return write(['page', 'meta'], (s) => {
      s.page.clear();
      lastPage = 0;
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
