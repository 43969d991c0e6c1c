import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, entry, queue, tick } from './harness.js';

const KEY = 'blsync.outbox:t1:u1';

async function signedIn(dev = device(), extra = {}) {
  const h = makeCore({ dev, route: accountRoutes(), ...extra });
  await h.core.login('a@b.c', 'pw');
  return h;
}

test('the per-device copy holds what the database has not yet, written at once, and wins', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  const acked = { ...entry(1), a: 4 };
  S.acked.push(acked);
  await core.persistOutbox([acked]);
  const written = queue(core, entry(2), entry(3));
  // synchronously, before the database has committed; only the entries still on their way
  assert.deepEqual(JSON.parse(dev.storage.getItem(KEY)).map((e) => e.n), [2, 3]);
  await written;
  assert.equal(dev.storage.getItem(KEY), null, 'emptied once the database holds them');

  // the settings copy changed entry 3 after the database write: it wins
  dev.storage.setItem(KEY, JSON.stringify([entry(3, { name: 'newer' })]));
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual(after.S.outbox.map((e) => e.n), [2, 3]);
  assert.deepEqual(after.S.outbox[1].op.patch, { name: 'newer' });
  assert.deepEqual(after.S.acked.map((e) => [e.n, e.a]), [[1, 4]]);
  assert.equal(after.S.seq, 3);
});

test('a page closed before the database write still has its change after a restart', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  await queue(core, entry(1));
  // the next change reached only the settings copy before the page went away
  S.outbox.push(entry(2));
  dev.storage.setItem(KEY, JSON.stringify([entry(2)]));
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual(after.S.outbox.map((e) => e.op.op_id), ['op-1', 'op-2']);
  // it reaches the database at once, so the settings copy is no longer needed for it
  for (let i = 0; i < 50 && dev.storage.getItem(KEY) !== null; i += 1) await tick();
  assert.equal(dev.storage.getItem(KEY), null);
  const again = makeCore({ dev });
  await again.core.init();
  assert.deepEqual(again.S.outbox.map((e) => e.n), [1, 2]);
});

test('queued, answered and confirmed changes leave both copies as the outbox is', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  await queue(core, entry(1), entry(2), entry(3), entry(4));
  // 1 and 2 accepted, 3 refused, 4 unanswered
  const accepted = [1, 2].map((n) => ({ ...entry(n), a: 1 }));
  S.acked.push(...accepted);
  S.outbox = [entry(4)];
  await core.persistOutbox(accepted, [3]);
  const reopened = async () => {
    const h = makeCore({ dev });
    await h.core.init();
    return [h.S.acked.map((e) => [e.n, e.a]), h.S.outbox.map((e) => e.n)];
  };
  assert.deepEqual(await reopened(), [[[1, 1], [2, 1]], [4]]);
  S.acked = [];
  await core.persistOutbox([], [1, 2]);
  assert.deepEqual(await reopened(), [[], [4]]);
});

test('a malformed settings copy counts as empty, keeping only well-formed entries', async () => {
  const cases = [
    ['not json', []],
    ['{"n":1}', []],
    ['null', []],
    [JSON.stringify([entry(1), { n: '2', op: { op_id: 'x' } }, { n: 3, op: {} }, { n: 4 }, null, { n: 5, gone: 1 }]), [1]],
  ];
  for (const [text, ns] of cases) {
    const { dev } = await signedIn();
    dev.storage.setItem(KEY, text);
    const h = makeCore({ dev });
    await h.core.init();
    assert.deepEqual(h.S.outbox.map((e) => e.n), ns, text);
  }
});

test('memory only when the database cannot be opened: waiting changes still survive', async () => {
  const dev = { storage: device().storage, indexedDB: null };
  const { core, S } = await signedIn(dev);
  assert.equal(S.db, null);
  await queue(core, entry(1));
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual(after.S.outbox.map((e) => e.n), [1]);
  assert.deepEqual([after.S.cursor, after.S.epoch, after.S.recs.size], [0, -1, 0]);
});

test('signing in again after sign-out starts from an empty database', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  S.cursor = 40;
  await core.persistMeta();
  await queue(core, entry(1));
  await core.logout();
  const again = await signedIn(dev);
  assert.deepEqual([again.S.cursor, again.S.epoch, again.S.outbox.length, again.S.seq], [0, -1, 0, 0]);
});

const raw = (req) => new Promise((ok, fail) => ((req.onsuccess = () => ok(req.result)), (req.onerror = () => fail(req.error))));

test('a database of the older layout, one value per record, opens with its records and waiting changes', async () => {
  const dev = device();
  const { core } = await signedIn(dev);
  await core.deleteFor(core.S.session);
  const open = dev.indexedDB.open('blsync-t1-u1', 1);
  open.onupgradeneeded = () => {
    open.result.createObjectStore('meta', { keyPath: 'k' });
    open.result.createObjectStore('rec', { keyPath: 'key' });
    open.result.createObjectStore('out', { keyPath: 'n' });
  };
  const old = await raw(open);
  const t = old.transaction(['meta', 'rec', 'out'], 'readwrite');
  t.objectStore('meta').put({ k: 'sync', cursor: 9, epoch: 3, seq: 1, lastSync: 5 });
  for (const id of ['c1', 'c2']) t.objectStore('rec').put({ key: `customer|${id}`, entity: 'customer', uuid: id, version: 1, seq: 1, data: { name: id } });
  t.objectStore('out').put(entry(1));
  await new Promise((ok) => (t.oncomplete = ok));
  old.close();

  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual([[...after.S.recs.keys()], after.S.cursor, after.S.outbox.map((e) => e.n)], [['customer|c1', 'customer|c2'], 9, [1]]);
  after.S.db.close();
  const again = makeCore({ dev });
  await again.core.init();
  assert.deepEqual([...again.S.recs.keys()], ['customer|c1', 'customer|c2']);
});

test('many small pulls are kept as few pages, with every record as the last pull left it', async () => {
  const dev = device();
  let round = 0;
  const pull = () => {
    round += 1;
    const changes = [{ entity: 'customer', uuid: `c${round}`, version: 1, seq: round, data: { name: `C${round}` }, updated_by: 'u1', updated_at: 'x' }];
    if (round > 1) changes.push({ entity: 'customer', uuid: `c${round - 1}`, version: 2, seq: round, data: { name: `D${round - 1}` }, updated_by: 'u1', updated_at: 'x' });
    if (round === 50) changes.push({ entity: 'customer', uuid: 'c3', seq: round, deleted: true });
    return { body: { changes, next_since: round, epoch: 1, more: false } };
  };
  const { core } = await signedIn(dev, { route: accountRoutes(pull) });
  for (let i = 0; i < 80; i += 1) await core.sync();
  const want = [...core.S.recs.entries()];
  assert.equal(want.length, 79);
  const pagesHeld = async (db) => (await raw(db.transaction('page').objectStore('page').getAll())).length;
  assert.equal(await pagesHeld(core.S.db), 80);
  core.S.db.close();
  const after = makeCore({ dev });
  await after.core.init(); // folds the pages
  assert.deepEqual([...after.S.recs.entries()], want);
  await tick();
  assert.equal(await pagesHeld(after.S.db), 1);
  after.S.db.close();
  const again = makeCore({ dev });
  await again.core.init();
  assert.deepEqual([...again.S.recs.entries()], want);
});
