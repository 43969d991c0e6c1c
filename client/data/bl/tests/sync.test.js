import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, offline, entry, queue, SIGNIN } from './harness.js';
import { SYNC_ENTITIES } from '../sync.js';

const rec = (i, extra = {}) => ({
  entity: 'customer',
  uuid: `c${i}`,
  version: 1,
  seq: i,
  data: { name: `C${i}` },
  updated_by: 'u1',
  updated_at: '2026-01-01T00:00:00Z',
  ...extra,
});
const page = (changes, next_since, more = false, extra = {}) => ({
  body: { changes, next_since, epoch: 7, more, ...extra },
});

// A signed-in data layer whose sync requests go to `sync(req)`.
async function signedIn(sync, dev = device()) {
  const h = makeCore({ dev, route: accountRoutes(sync) });
  await h.core.login('a@b.c', 'pw');
  h.fetch.calls.length = 0;
  return h;
}

const syncCalls = (fetch) => fetch.calls.filter((c) => c.path.startsWith('/sync/'));

test('pull: first pull from the start, pages applied in order, saved with their cursor', async () => {
  const pages = [
    page([rec(1), rec(2), rec(3)], 3, true, { reset: true, walk_seq: 4 }),
    page([rec(2, { deleted: true }), rec(1, { version: 2, data: { name: 'New' } })], 5, false, { walk_seq: 4 }),
  ];
  const dev = device();
  const { core, S, fetch } = await signedIn(() => pages.shift(), dev);
  const heard = [];
  core.on((e) => heard.push(e));
  await core.sync();
  const [first, second] = syncCalls(fetch);
  assert.equal(
    first.url.split('?')[1],
    `since=0&epoch=-1&limit=2000&schema_version=3&entities=${SYNC_ENTITIES}`,
  );
  assert.match(SYNC_ENTITIES, /^customer,address,contact,.*,event,signoff$/);
  assert.equal(second.query.get('since'), '3');
  assert.equal(second.query.get('epoch'), '7');
  // the later pages of a walk say where it began and where the server stood at its first page
  assert.deepEqual([second.query.get('walk_since'), second.query.get('walk_seq')], ['0', '4']);
  assert.deepEqual([...S.recs.keys()], ['customer|c1', 'customer|c3']);
  assert.deepEqual(S.recs.get('customer|c1'), {
    key: 'customer|c1',
    entity: 'customer',
    uuid: 'c1',
    version: 2,
    seq: 1,
    data: { name: 'New' },
    by: 'u1',
    at: '2026-01-01T00:00:00Z',
  });
  assert.deepEqual([S.cursor, S.epoch, S.online, S.syncing, S.lastSync], [5, 7, true, false, 1700000000000]);
  // the records are shown once the last page is in, and again when the round has written them
  assert.deepEqual(heard, ['sync', 'progress', 'progress', 'change', 'sync', 'change']);

  // a restart on the same device has the records and the position
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual([...after.S.recs.keys()].sort(), ['customer|c1', 'customer|c3']);
  assert.deepEqual([after.S.cursor, after.S.epoch, after.S.lastSync], [5, 7, 1700000000000]);
});

test('pull: the records are usable once the last page is in, while the database still writes them', async () => {
  const pages = [page([rec(1), rec(2)], 2, true, { reset: true }), page([rec(3)], 3, false)];
  const dev = device();
  const { core, S } = await signedIn(() => pages.shift(), dev);
  const shown = [];
  core.on((e) => {
    if (e === 'change') shown.push({ syncing: S.syncing, ready: S.lastSync !== null, records: core.list('customer').length });
  });
  await core.sync();
  assert.deepEqual(shown, [
    { syncing: true, ready: true, records: 3 }, // drawn while the last page is written
    { syncing: false, ready: true, records: 3 },
  ]);
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual([after.S.recs.size, after.S.cursor, after.S.lastSync], [3, 3, 1700000000000]);
});

test('pull: a download cut mid-way keeps the pages written, each with its cursor, and resumes after them', async () => {
  const pages = [page([rec(1), rec(2)], 2, true, { reset: true }), page([rec(3)], 3, true)];
  const dev = device();
  const { core } = await signedIn((req) => (pages.length ? pages.shift() : offline(req)), dev);
  await core.sync(); // the third page never comes
  const asked = [];
  const after = makeCore({ dev, route: accountRoutes((req) => (asked.push(req.query.get('since')), page([rec(4)], 4, false))) });
  await after.core.init();
  assert.deepEqual([after.S.recs.size, after.S.cursor, after.S.lastSync], [3, 3, null]);
  await after.core.sync();
  assert.deepEqual([asked, after.S.recs.size, after.S.lastSync], [['3'], 4, 1700000000000]);
});

test('pull: a first download reports each page, how far it has come, and nothing once it is done', async () => {
  const pages = [
    page([rec(1), rec(2)], 40, true, { last_seq: 100 }),
    page([rec(3)], 70, true, { last_seq: 110 }), // the company moved on meanwhile
    page([rec(4)], 110, false), // a server that does not say where its changes end
  ];
  const { core, S } = await signedIn(() => pages.shift());
  const seen = [];
  core.on((e) => {
    if (e === 'progress') seen.push({ ...S.download });
  });
  await core.sync();
  assert.deepEqual(seen, [
    { received: 2, position: 40, last: 100 },
    { received: 3, position: 70, last: 110 },
    { received: 4, position: 110, last: null },
  ]);
  assert.equal(S.download, null);

  // later rounds are not a first download
  pages.push(page([rec(5)], 111, false, { last_seq: 111 }));
  seen.length = 0;
  await core.sync();
  assert.deepEqual(seen, []);
});

test('a server fault is told apart from lost signal; a session begins online whatever came before', async () => {
  const busy = () => ({ status: 503, body: 'busy' });
  let answer = busy;
  const h = await signedIn(() => answer());
  await h.core.sync();
  assert.deepEqual([h.S.online, h.S.serverBusy], [false, true]);
  answer = offline;
  await h.core.sync();
  assert.deepEqual([h.S.online, h.S.serverBusy], [false, false]);
  answer = busy;
  await h.core.sync();
  await h.core.logout();
  await h.core.login('a@b.c', 'pw');
  assert.deepEqual([h.S.online, h.S.serverBusy, h.S.backoff], [true, false, 0]);
});

test('pull: a page that brings nothing does not move the model version', async () => {
  const { core, S } = await signedIn(() => page([], 0, false, { epoch: -1 }));
  const ver = S.ver;
  await core.sync();
  assert.equal(S.ver, ver);
});

test('pull: a reset drops confirmed records and balances but keeps waiting changes', async () => {
  let reset = false;
  const { core, S, fetch } = await signedIn((req) =>
    req.path === '/sync/push'
      ? { body: { results: [] } }
      : reset
        ? page([rec(9)], 1, false, { reset: true, epoch: 8 })
        : page([rec(1), rec(2)], 2),
  );
  await core.sync();
  await queue(core, entry(1));
  S.ledger = { total: 5 };
  S.ledgerFresh = true;
  reset = true;
  await core.sync();
  assert.deepEqual([...S.recs.keys()], ['customer|c9']);
  assert.deepEqual([S.ledger, S.ledgerFresh, S.cursor, S.epoch], [null, false, 1, 8]);
  assert.deepEqual(S.outbox.map((e) => e.n), [1]);
  // unanswered, so sent again by the next push
  await core.sync();
  assert.equal(syncCalls(fetch).filter((c) => c.path === '/sync/push').length, 2);
});

test('a first sign-in asks for the balances once: the reset of the same data keeps them', async () => {
  const balances = { epoch: 7, customers: { c1: 500 } };
  const dev = device();
  const { core, S, fetch } = await signedIn(
    (req) =>
      req.path === '/balances'
        ? { body: balances }
        : req.path === '/sync/push'
          ? { body: { results: [] } }
          : page([rec(1)], 1, false, { reset: true }),
    dev,
  );
  await core.loadLedger(); // answered before the first page, as on a fast connection
  await core.sync();
  assert.deepEqual([S.ledger, S.ledgerFresh, core.customerBalance('c1')], [balances, true, 500]);
  assert.equal(fetch.calls.filter((c) => c.path === '/balances').length, 1);
  const after = makeCore({ dev });
  await after.core.init();
  assert.deepEqual(after.S.ledger, balances, 'kept in the database too');
});

test('push: batches of 100 matched by op_id; accepted, refused and unanswered changes', async () => {
  const pushes = [];
  const ackedAtPull = [];
  const { core, S } = await signedIn((req) => {
    if (req.path === '/sync/pull') {
      ackedAtPull.push(S.acked.length);
      return page([], 0, false, { epoch: -1 });
    }
    const ops = req.body.ops;
    pushes.push(ops.map((o) => o.op_id));
    assert.equal(req.body.schema_version, 3);
    assert.deepEqual(Object.keys(ops[0]), ['op_id', 'entity', 'uuid', 'op', 'patch']);
    if (pushes.length === 1) core.S.outbox.push(entry(999)); // queued while the request was out
    const results = ops
      .filter((o) => !['op-2', 'op-3'].includes(o.op_id)) // left out: sent again
      .map((o) =>
        o.op_id === 'op-5'
          ? { op_id: o.op_id, status: 'rejected', code: 'bad', message: 'Not allowed' }
          : { op_id: o.op_id, status: 'ok', version: 3 },
      );
    return { body: { results: pushes.length <= 3 ? results : [] } };
  });
  const entries = Array.from({ length: 250 }, (_, i) => entry(i + 1, i === 4 ? { kind: 'payment' } : undefined));
  await queue(core, ...entries);
  await core.sync();
  assert.deepEqual(pushes.map((p) => p.length), [100, 100, 55, 2]);
  assert.deepEqual(pushes[2].slice(0, 2), ['op-2', 'op-3']);
  assert.equal(pushes[2].at(-1), 'op-999');
  // the fourth push is answered with nothing: pushing stops, the pull still runs
  assert.deepEqual(S.outbox.map((e) => e.n), [2, 3]);
  assert.deepEqual(S.rejected, [
    { n: 5, entity: 'customer', kind: 'payment', code: 'bad', message: 'Not allowed', at: 1700000000000 },
  ]);
  assert.equal(S.acked.length, 0); // emptied once the round's pull finished
  assert.equal(core.pending(), 2);
  await core.sync();
  assert.deepEqual(pushes.map((p) => p.length), [100, 100, 55, 2, 2]);
  // accepted changes stay layered until the pull of their round has run
  assert.deepEqual(ackedAtPull, [248, 0]);
  core.clearRejected();
  assert.deepEqual(core.rejected(), []);
});

test('accepted changes keep their version until the pull; an answer without one counts as 0', async () => {
  const { core, S } = await signedIn((req) =>
    req.path === '/sync/push'
      ? { body: { results: [{ op_id: 'op-1', status: 'ok', version: 4 }, { op_id: 'op-2', status: 'ok' }] } }
      : { status: 503, body: { detail: 'Maintenance' } },
  );
  await queue(core, entry(1), entry(2));
  await core.sync();
  // the pull failed, so the accepted changes wait, in both copies
  assert.deepEqual(S.acked.map((e) => [e.n, e.a]), [[1, 4], [2, 0]]);
  const after = makeCore({ dev: { storage: core.env.storage, indexedDB: core.env.indexedDB } });
  await after.core.init();
  assert.deepEqual(after.S.acked.map((e) => [e.n, e.a]), [[1, 4], [2, 0]]);
});

test('back-off: 6, 12, 24, 48 then 60 seconds; success or the network coming back resets it', async () => {
  let signal = false;
  const network = new EventTarget();
  const h = makeCore({
    route: accountRoutes((req) => {
      if (!signal) return h.fetch.calls.length % 2 ? { status: 500, body: 'oops' } : offline();
      if (req.path === '/sync/push') return { body: { results: [{ op_id: 'op-1', status: 'ok' }] } };
      return page([], 0, false, { epoch: -1 });
    }),
    events: network,
  });
  await h.core.login('a@b.c', 'pw');
  await queue(h.core, entry(1));
  h.core.start();
  await new Promise((r) => setImmediate(r));
  const delays = [];
  for (let i = 0; i < 6; i += 1) {
    while (h.S.syncing) await new Promise((r) => setImmediate(r));
    assert.equal(h.S.online, false);
    const retry = h.timers.pending().find((t) => t.ms !== 30000);
    delays.push(retry.ms);
    const before = h.fetch.calls.length;
    h.timers.fire();
    while (h.fetch.calls.length === before || h.S.syncing) await new Promise((r) => setImmediate(r));
  }
  assert.deepEqual(delays, [6000, 12000, 24000, 48000, 60000, 60000]);
  signal = true;
  network.dispatchEvent(new Event('online'));
  while (h.S.syncing || h.S.backoff) await new Promise((r) => setImmediate(r));
  assert.deepEqual([h.S.online, h.S.backoff, h.timers.pending().length], [true, 0, 0]);
  network.dispatchEvent(new Event('offline'));
  assert.equal(h.S.online, false);
});

test('401: one re-check after 1.5 s while /me answers; a second refusal in a row ends the session', async () => {
  const { core, S, timers, fetch } = await signedIn(() => ({ status: 401, body: { detail: 'Session expired' } }));
  const heard = [];
  core.on((e) => heard.push(e));
  await core.sync();
  assert.equal(S.n401, 1);
  assert.deepEqual(timers.pending().map((t) => t.ms), [1500]);
  assert.ok(S.session);
  const ended = new Promise((r) => core.on((e) => e === 'expired' && r()));
  timers.fire();
  await ended;
  assert.equal(S.expiredWhy, '/sync/pull: Session expired');
  assert.deepEqual(heard.filter((e) => e === 'signout' || e === 'expired'), ['signout', 'expired']);
  assert.equal(S.n401, 0);
  assert.deepEqual(fetch.calls.map((c) => c.path), ['/sync/pull', '/me', '/sync/pull', '/me', '/auth/logout']);
});

test('401 with /me failing too, even for want of signal, ends the session at once', async () => {
  for (const me of [() => offline(), () => ({ status: 401, body: { detail: 'No' } })]) {
    let checking = false; // /me answers the sign-in, then fails the re-check
    const h = makeCore({
      route: (req) => {
        if (req.path === '/auth/login') return { body: SIGNIN };
        if (req.path === '/me') return checking ? me() : { body: {} };
        if (req.path === '/auth/logout') return offline();
        return { status: 401, body: { detail: 'Revoked' } };
      },
    });
    await h.core.login('a@b.c', 'pw');
    checking = true;
    await queue(h.core, entry(1));
    await h.core.sync();
    assert.equal(h.S.session, null);
    assert.equal(h.S.expiredWhy, '/sync/push: Revoked');
  }
});

test('a late answer for an old session never ends or fills the new one', async () => {
  const lateAnswers = [
    { status: 401, body: { detail: 'Session expired' } },
    page([rec(77)], 9), // another person's records must not land in this session
  ];
  for (const late of lateAnswers) {
    let release;
    const held = new Promise((r) => (release = r));
    const tokens = ['tok-1', 'tok-2'];
    const h = makeCore({
      route: async (req) => {
        if (req.path === '/auth/login') return { body: { ...SIGNIN, token: tokens.shift() } };
        if (req.path === '/me' || req.path === '/auth/logout') return { body: {} };
        if (req.headers.get('authorization') === 'Bearer tok-1') {
          await held;
          return late;
        }
        return page([rec(1)], 1);
      },
    });
    await h.core.login('a@b.c', 'pw');
    const oldRound = h.core.sync();
    await h.core.logout();
    await h.core.login('a@b.c', 'pw');
    await h.core.sync(); // the new session syncs although the old round is still out
    release();
    await oldRound;
    assert.equal(h.S.session.token, 'tok-2');
    assert.deepEqual([...h.S.recs.keys()], ['customer|c1']);
    assert.equal(h.S.cursor, 1);
    assert.equal(h.S.expiredWhy, null);
    assert.deepEqual(h.timers.pending(), []);
  }
});

test('426 marks the client outdated without a retry; other refusals are only logged', async () => {
  let status = 426;
  const { core, S, timers, log } = await signedIn(() =>
    status ? { status, body: { detail: 'Upgrade' } } : page([], 0, false, { epoch: -1 }),
  );
  await core.sync();
  assert.deepEqual([S.updateRequired, timers.pending().length], [true, 0]);
  status = 403;
  await core.sync();
  assert.deepEqual([S.updateRequired, S.online, timers.pending().length], [true, true, 0]);
  assert.match(log.lines.join('\n'), /403/);
  status = 0;
  await core.sync();
  assert.equal(S.updateRequired, false);
});

test('one round at a time, only with a session; syncSoon folds a burst into one timer', async () => {
  let answer;
  const { core, S, fetch, timers } = await signedIn(
    () => new Promise((r) => (answer = () => r(page([], 0, false, { epoch: -1 })))),
  );
  const first = core.sync();
  await core.sync(); // dropped at once
  while (!answer) await new Promise((r) => setImmediate(r));
  answer();
  await first;
  assert.equal(syncCalls(fetch).length, 1);
  core.syncSoon();
  core.syncSoon();
  assert.deepEqual(timers.pending().map((t) => t.ms), [350]);
  assert.ok(S.pushT);
  await core.logout();
  assert.deepEqual(timers.pending(), []);
  await core.sync();
  assert.equal(syncCalls(fetch).length, 1);
});

test('triggers: the poll interval, visibility and the network notices', async () => {
  for (const [search, seconds] of [['', 30], ['?poll=5', 5], ['?poll=0', 30], ['?poll=x', 30]]) {
    const intervals = [];
    const doc = new EventTarget();
    doc.visibilityState = 'hidden';
    const network = new EventTarget();
    const h = makeCore({
      route: accountRoutes(() => page([], 0, false, { epoch: -1 })),
      location: { protocol: 'https:', search },
      document: doc,
      events: network,
      setInterval: (fn, ms) => intervals.push({ fn, ms }),
    });
    await h.core.login('a@b.c', 'pw');
    await h.core.start();
    await h.core.start(); // a second sign-in in the same run registers nothing more
    assert.deepEqual(intervals.map((i) => i.ms), [seconds * 1000], search);
    const pulls = () => syncCalls(h.fetch).length;
    assert.equal(pulls(), 2);
    await intervals[0].fn(); // hidden: no poll
    assert.equal(pulls(), 2);
    doc.visibilityState = 'visible';
    doc.dispatchEvent(new Event('visibilitychange'));
    while (h.S.syncing) await new Promise((r) => setImmediate(r));
    assert.equal(pulls(), 3);
    await intervals[0].fn();
    assert.equal(pulls(), 4);
    const heard = [];
    h.core.on((e) => heard.push(e));
    network.dispatchEvent(new Event('offline'));
    assert.deepEqual([h.S.online, heard], [false, ['sync']]);
  }
});
