import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, MemoryStorage, tick } from './harness.js';
import { SEGMENT } from '../outboxlog.js';

const KEY = 'blsync.outbox:t1:u1';

async function signedIn(dev) {
  const h = makeCore({ dev, route: accountRoutes() });
  await h.core.login('a@b.c', 'pw');
  return h;
}

// The settings as a page closed at this moment leaves them.
function closedNow(dev) {
  const storage = new MemoryStorage();
  for (const [k, v] of dev.storage.map) storage.setItem(k, v);
  return { storage, indexedDB: dev.indexedDB };
}

const segmentsHeld = (dev) => [...dev.storage.map.keys()].filter((k) => k === KEY || k.startsWith(`${KEY}#`)).length;
const opIds = (S) => S.outbox.map((e) => e.op.op_id);

test('a reload at any moment keeps every queued change once: appended, database behind or caught up', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  const made = [];
  for (let i = 1; i <= 5 * SEGMENT; i += 1) {
    made.push(core.upsert('customer', core.uuid(), { name: `C${i}` }));
    // now and then a change is taken back before it is sent, or the database catches up
    if (i % 9 === 0) core.remove('customer', made[i - 5]);
    if (i % 23 === 0) for (let k = 0; k < 5; k += 1) await tick();
    if (i % 4 !== 0) continue;
    const after = makeCore({ dev: closedNow(dev) });
    await after.core.init();
    assert.deepEqual(opIds(after.S), opIds(S), `closed after change ${i}`);
    after.S.db.close();
  }
  for (let k = 0; k < 5 && segmentsHeld(dev); k += 1) await tick();
  assert.equal(segmentsHeld(dev), 0, 'emptied once the database holds every change');
});

test('without a database the copy keeps every waiting change, grows by appends and stays near their size', async () => {
  const dev = { storage: new MemoryStorage(), indexedDB: null };
  const { core, S } = await signedIn(dev);
  const writes = [];
  const setItem = dev.storage.setItem.bind(dev.storage);
  dev.storage.setItem = (k, v) => (writes.push(v.length), setItem(k, v));
  const ids = [];
  for (let i = 0; i < 20 * SEGMENT; i += 1) ids.push(core.upsert('customer', core.uuid(), { name: `C${i}` }));
  // no write holds more than a segment's changes, however many wait
  assert.ok(Math.max(...writes) < 2 * Math.max(...writes.slice(0, SEGMENT)), `${Math.max(...writes)} characters at most`);
  for (const id of ids.slice(0, 18 * SEGMENT)) core.remove('customer', id);
  assert.equal(S.outbox.length, 2 * SEGMENT);
  assert.ok(segmentsHeld(dev) <= 6 + 1, `${segmentsHeld(dev)} segments for ${S.outbox.length} changes`);
  const after = makeCore({ dev: closedNow(dev) });
  await after.core.init();
  assert.deepEqual(opIds(after.S), opIds(S));
});

test('a removal in the copy hides the entry the database still holds; signing out removes every segment', async () => {
  const dev = device();
  const { core, S } = await signedIn(dev);
  for (let i = 0; i < 3 * SEGMENT; i += 1) core.upsert('customer', core.uuid(), { name: `C${i}` });
  for (let k = 0; k < 5; k += 1) await tick();
  const answered = S.outbox.splice(0, SEGMENT).map((e) => e.n);
  core.persistOutbox([], answered); // the page closes before the database removes them
  const after = makeCore({ dev: closedNow(dev) });
  await after.core.init();
  assert.deepEqual(opIds(after.S), opIds(S));
  after.S.db.close();
  for (let i = 0; i < 2 * SEGMENT; i += 1) core.upsert('customer', core.uuid(), { name: `D${i}` });
  assert.ok(segmentsHeld(dev) > 1);
  await core.logout();
  assert.equal(segmentsHeld(dev), 0);
});
