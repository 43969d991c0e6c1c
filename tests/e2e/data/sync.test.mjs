// The data layer against the real server: sign-in, paged pulls, offline
// changes, restarts and changes that must arrive exactly once.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/harness.mjs';
import { client, device, newCompany, routesMissing, serverMissing, signIn } from './support.mjs';

let server = null;
let skip = serverMissing();

before(async () => {
  if (skip) return;
  server = await startServer();
  skip = await routesMissing(server.url);
});
after(async () => {
  if (server) await server.close();
});

const customers = (S) => [...S.recs.values()].filter((r) => r.entity === 'customer');

test('a company is pulled in pages by a new device', async (t) => {
  if (skip) return t.skip(skip);
  const a = await newCompany(server);
  const writer = client(server.url, device());
  await signIn(writer, a);
  // made elsewhere: a company larger than one page
  for (let batch = 0; batch < 21; batch += 1) {
    const ops = Array.from({ length: 100 }, (_, i) => ({
      op_id: writer.core.uuid(),
      entity: 'customer',
      uuid: writer.core.uuid(),
      op: 'upsert',
      patch: { name: `Customer ${batch * 100 + i}` },
    }));
    const answer = await writer.core.http('POST', '/sync/push', { schema_version: 3, ops });
    assert.ok(answer.results.every((r) => r.status === 'ok'));
  }

  const reader = client(server.url, device());
  await signIn(reader, a);
  await reader.core.sync();
  assert.equal(customers(reader.S).length, 2100);
  assert.ok(reader.calls.filter((p) => p === '/sync/pull').length >= 2, 'more than one page');
  assert.ok(reader.S.cursor > 0);
  assert.ok(reader.S.epoch >= 0);
  assert.equal(reader.S.lastSync !== null && reader.S.online, true);
});

test('changes made offline are pushed later, confirmed, and survive a restart', async (t) => {
  if (skip) return t.skip(skip);
  const a = await newCompany(server);
  const dev = device();
  const net = { up: true };
  const c = client(server.url, dev, net);
  await signIn(c, a);
  await c.core.sync();

  net.up = false;
  const ids = Array.from({ length: 150 }, (_, i) => c.core.upsert('customer', c.core.uuid(), { name: `Offline ${i}` }));
  await c.core.sync();
  assert.deepEqual([c.S.online, c.core.pending(), c.S.backoff], [false, 150, 6000]);

  net.up = true;
  c.calls.length = 0;
  await c.core.sync();
  assert.deepEqual([c.S.online, c.core.pending(), c.S.acked.length], [true, 0, 0]);
  assert.equal(c.calls.filter((p) => p === '/sync/push').length, 2); // two batches
  for (const id of ids) assert.ok(c.S.recs.get(`customer|${id}`).version >= 1, id);

  // one more change waits when the page goes away
  net.up = false;
  const late = c.core.upsert('customer', c.core.uuid(), { name: 'Dee' });
  await c.core.sync();
  const { cursor, epoch } = c.S;

  const restarted = client(server.url, dev);
  const session = await restarted.core.init();
  assert.equal(session.email, a.email);
  assert.deepEqual([restarted.S.cursor, restarted.S.epoch], [cursor, epoch]);
  assert.equal(customers(restarted.S).length, 150);
  assert.deepEqual(restarted.S.outbox.map((e) => e.op.uuid), [late]);
  await restarted.core.sync();
  assert.equal(restarted.core.pending(), 0);
  assert.equal(restarted.S.recs.get(`customer|${late}`).data.name, 'Dee');
  assert.deepEqual(restarted.calls.slice(0, 1), ['/sync/push']);
});

test('a change whose page closed before the database write still arrives, and only once', async (t) => {
  if (skip) return t.skip(skip);
  const a = await newCompany(server);
  const dev = device();
  const c = client(server.url, dev);
  await signIn(c, a);
  const id = c.core.upsert('customer', c.core.uuid(), { name: 'Eve' });
  const op = c.S.outbox[0];
  const outboxKey = `blsync.outbox:${c.S.session.tenant_id}:${c.S.session.user_id}`;
  // the page goes away after the settings copy was written, before anything else
  const leftBehind = dev.storage.getItem(outboxKey);
  await c.core.sync();
  const version = c.S.recs.get(`customer|${id}`).version;

  dev.storage.setItem(outboxKey, leftBehind); // the copy that removed it never landed
  const restarted = client(server.url, dev);
  await restarted.core.init();
  assert.deepEqual(restarted.S.outbox.map((e) => e.op.op_id), [op.op.op_id]);
  await restarted.core.sync();
  assert.equal(restarted.core.pending(), 0);
  assert.deepEqual(restarted.core.rejected(), []);
  assert.equal(restarted.S.recs.get(`customer|${id}`).version, version, 'applied once');
  assert.equal(customers(restarted.S).length, 1);
});

test('signing out deletes the device database; a revoked session expires the next sync', async (t) => {
  if (skip) return t.skip(skip);
  const a = await newCompany(server);
  const dev = device();
  const first = client(server.url, dev);
  await signIn(first, a);
  await first.core.sync();
  const second = client(server.url, device());
  await signIn(second, a);
  // the session is ended elsewhere (its token logged out on the server)
  await fetch(`${server.url}/auth/logout`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${first.S.session.token}` },
  });
  const heard = [];
  first.core.on((e) => heard.push(e));
  await first.core.sync();
  assert.deepEqual(heard.filter((e) => e === 'signout' || e === 'expired'), ['signout', 'expired']);
  assert.match(first.S.expiredWhy, /^\/sync\/pull: /);
  const names = (await dev.indexedDB.databases()).map((d) => d.name);
  assert.deepEqual(names.filter((n) => n.startsWith('blsync-')), []);
  await second.core.sync();
  assert.ok(second.S.session, 'the other device stays signed in');
});
