import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, entry, queue } from './harness.js';
import { parseOutboxCopy } from '../store.js';

const KEY = 'blsync.outbox:t1:u1';

async function signedIn(dev = device(), extra = {}) {
  const h = makeCore({ dev, route: accountRoutes(), ...extra });
  await h.core.login('a@b.c', 'pw');
  return h;
}

test('the per-device copy is written at once and wins over the database copy', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  S.acked.push({ ...entry(1), a: 4 });
  const written = queue(core, entry(2), entry(3));
  // synchronously, before the database has committed
  assert.deepEqual(JSON.parse(dev.storage.getItem(KEY)).map((e) => e.n), [1, 2, 3]);
  await written;

  // the settings copy changed entry 3 after the database write: it wins
  const copy = JSON.parse(dev.storage.getItem(KEY));
  copy[2].op.patch = { name: 'newer' };
  dev.storage.setItem(KEY, JSON.stringify(copy));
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
  dev.storage.setItem(KEY, JSON.stringify(S.outbox));
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual(after.S.outbox.map((e) => e.op.op_id), ['op-1', 'op-2']);
  // and an emptied settings copy does not hide what the database still holds
  dev.storage.removeItem(KEY);
  const again = makeCore({ dev });
  await again.core.init();
  assert.deepEqual(again.S.outbox.map((e) => e.n), [1]);
});

test('a malformed settings copy counts as empty, keeping only well-formed entries', () => {
  const cases = [
    ['not json', []],
    ['{"n":1}', []],
    ['null', []],
    [JSON.stringify([entry(1), { n: '2', op: { op_id: 'x' } }, { n: 3, op: {} }, { n: 4 }, null]), [1]],
  ];
  for (const [text, ns] of cases) assert.deepEqual(parseOutboxCopy(text).map((e) => e.n), ns, text);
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
