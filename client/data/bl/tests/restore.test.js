// Waiting changes and a restore made elsewhere: changes made on the company's
// data from before the restore are dropped (whether the push is refused or a
// pull shows the new data first), counted for the banner, and the copy starts
// again; a worker's copy starting again for what they may see keeps them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, entry, queue } from './harness.js';

const MADE_BEFORE = 'These changes were made before the company was restored from a backup, so none of them were applied.';

const rec = (i) => ({
  entity: 'customer',
  uuid: `c${i}`,
  version: 1,
  seq: i,
  data: { name: `C${i}` },
  updated_by: 'u1',
  updated_at: '2026-01-01T00:00:00Z',
});

// A server whose company can be restored: `restore()` moves its epoch and
// replaces its records; a push made on older data is refused whole.
function restorableServer() {
  const server = { company: 5, records: [rec(1)], pushes: [], pulls: [], answerPushes: true };
  server.restore = (records) => {
    server.company += 1;
    server.records = records;
  };
  server.route = accountRoutes((req) => {
    if (req.path === '/sync/push') {
      server.pushes.push(req.body);
      const said = req.body.company_epoch;
      if (said !== undefined && said < server.company) return { status: 409, body: { detail: MADE_BEFORE } };
      const results = server.answerPushes ? req.body.ops.map((o) => ({ op_id: o.op_id, status: 'ok', version: 1 })) : [];
      return { body: { results } };
    }
    if (server.beforePull) server.beforePull(req);
    server.beforePull = null;
    const since = Number(req.query.get('since'));
    const held = Number(req.query.get('epoch'));
    server.pulls.push({ since, epoch: held });
    const epoch = server.epoch ? server.epoch() : server.company;
    const reset = held !== epoch;
    const changes = reset ? server.records : [];
    const last = server.records.length ? server.records.at(-1).seq : 0;
    return { body: { reset, changes, next_since: last, epoch, company_epoch: server.company, more: false } };
  });
  return server;
}

async function signedIn(server, dev = device()) {
  const h = makeCore({ dev, route: server.route });
  await h.core.login('a@b.c', 'pw');
  return h;
}

test('a push refused as made before a restore drops what waits, starts again and keeps what comes after', async () => {
  const server = restorableServer();
  const dev = device();
  const { core, S } = await signedIn(server, dev);
  await queue(core, entry(1));
  await core.sync();
  // a device that does not know the company's epoch yet does not say
  assert.equal('company_epoch' in server.pushes[0], false);
  assert.equal(S.companyEpoch, 5);

  server.answerPushes = false; // the device loses signal meanwhile: its changes wait
  await queue(core, entry(2), entry(3));
  await core.sync();
  assert.deepEqual(S.outbox.map((e) => e.n), [2, 3]);
  server.answerPushes = true;
  server.restore([rec(7), rec(8)]);
  const heard = [];
  core.on((e) => heard.push(e));
  await core.sync();
  assert.equal(server.pushes.at(-1).company_epoch, 5);
  assert.deepEqual(server.pulls.at(-1), { since: 0, epoch: -1 }, 'the pull starts again from nothing');
  assert.deepEqual([S.outbox, S.acked, S.rejected, S.droppedByRestore], [[], [], [], 2]);
  assert.deepEqual(core.list('customer').map((c) => c.uuid).sort(), ['c7', 'c8']);
  assert.deepEqual([S.epoch, S.companyEpoch], [6, 6]);
  assert.ok(heard.includes('change'));

  // a change made after the restore is sent, on the restored data
  await queue(core, entry(4));
  await core.sync();
  assert.equal(server.pushes.at(-1).company_epoch, 6);
  assert.deepEqual(server.pushes.at(-1).ops.map((o) => o.op_id), ['op-4']);
  assert.deepEqual([S.outbox.length, S.droppedByRestore], [0, 2]);

  // nothing dropped comes back after a restart, and the epoch is remembered
  const after = makeCore({ dev, route: server.route });
  await after.core.init();
  assert.deepEqual([after.S.outbox, after.S.acked, after.S.companyEpoch], [[], [], 6]);
  core.clearDroppedByRestore();
  assert.equal(S.droppedByRestore, 0);
});

test('a pull showing a newer company epoch drops what waits; a worker\'s new view of the company does not', async () => {
  const server = restorableServer();
  let view = 100; // a worker's copy: its epoch also follows what they may see
  server.epoch = () => view + server.company;
  const { core, S } = await signedIn(server);
  await core.sync();
  server.answerPushes = false; // pushes go unanswered: the changes stay waiting
  await queue(core, entry(1), entry(2));

  view = 200; // a worksheet given to the worker: their copy starts again
  server.records = [rec(1), rec(2)];
  await core.sync();
  assert.deepEqual([S.outbox.map((e) => e.n), S.droppedByRestore], [[1, 2], 0]);
  assert.deepEqual([S.epoch, S.companyEpoch], [205, 5]);
  assert.equal(S.recs.size, 2);

  // Sent, then restored away before the round's pull; a change made while
  // that pull is out belongs to the old data too, and the pull is the first to tell.
  server.answerPushes = true;
  server.beforePull = () => {
    server.restore([rec(9)]);
    return queue(core, entry(3));
  };
  await core.sync();
  assert.deepEqual(server.pushes.at(-1).ops.map((o) => o.op_id), ['op-1', 'op-2']);
  assert.equal(server.pushes.at(-1).company_epoch, 5);
  assert.deepEqual([S.outbox, S.acked, S.droppedByRestore, S.companyEpoch], [[], [], 1, 6]);
  assert.deepEqual(core.list('customer').map((c) => c.uuid), ['c9']);
});
