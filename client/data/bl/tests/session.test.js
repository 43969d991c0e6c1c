import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, device, accountRoutes, offline, SIGNIN, entry, queue } from './harness.js';

const dbNames = async (dev) => (await dev.indexedDB.databases()).map((d) => d.name);

test('login: company choice, then a session with the /me details saved without the token', async () => {
  const choose = [{ tenant_id: 't1', name: 'Acme', role: 'admin' }, { tenant_id: 't2', name: 'Beta', role: 'worker' }];
  const { core, S, fetch, dev } = makeCore({
    route: (req) => {
      if (req.path !== '/auth/login') return accountRoutes()(req);
      return req.body.tenant_id ? { body: SIGNIN } : { body: { choose_company: choose } };
    },
  });
  const first = await core.login('ann@example.com', 'pw', undefined, '  ');
  assert.deepEqual(first, { choose });
  assert.equal(S.session, null);
  assert.deepEqual(fetch.calls[0].body, {
    email: 'ann@example.com',
    password: 'pw',
    device_name: 'X11; Linux x86_64',
  });

  const { session } = await core.login('ann@example.com', 'pw', 't1', ' Acme ');
  assert.equal(fetch.calls[1].body.tenant_id, 't1');
  assert.equal(fetch.calls[1].body.company_name, 'Acme');
  assert.deepEqual(session, { ...SIGNIN, name: 'Ann', company: 'Acme', email: 'ann@example.com' });
  assert.equal(S.session, session);
  assert.equal(fetch.calls[2].headers.get('authorization'), 'Bearer tok-1'); // /me
  const saved = JSON.parse(dev.storage.getItem('blsync.session'));
  assert.equal(saved.token, undefined);
  assert.equal(saved.company, 'Acme');
  assert.ok((await dbNames(dev)).includes('blsync-t1-u1'));
});

test('begin: /me without signal keeps the session; /me refused leaves the person signed out', async () => {
  const noSignal = makeCore({
    route: (req) => (req.path === '/auth/login' ? { body: SIGNIN } : offline()),
  });
  const { session } = await noSignal.core.login('a@b.c', 'pw');
  assert.equal(session.name, '');
  assert.equal(session.company, '');
  assert.equal(noSignal.S.session, session);

  const refused = makeCore({
    route: (req) =>
      req.path === '/auth/login' ? { body: SIGNIN } : { status: 401, body: { detail: 'Session expired' } },
  });
  await assert.rejects(refused.core.login('a@b.c', 'pw'), {
    message: 'The server signed you in but then refused the new session (Session expired).',
  });
  assert.equal(refused.S.session, null);
  assert.equal(refused.dev.storage.getItem('blsync.session'), null);
  assert.equal(refused.dev.storage.getItem('blsync.token'), null);
});

test('register: e-mail confirmation first, or straight into a session', async () => {
  const verify = makeCore({ route: () => ({ body: { verify_required: true, email: 'a@b.c' } }) });
  assert.deepEqual(await verify.core.register('Acme', 'Ann', 'a@b.c', 'pw', 1), { verify: true, email: 'a@b.c' });
  assert.equal(verify.fetch.calls[0].body.accept_terms, true);
  assert.equal(verify.S.session, null);

  const direct = makeCore({ route: accountRoutes(() => ({ body: SIGNIN })) });
  const r = await direct.core.register('Acme', 'Ann', 'a@b.c', 'pw', undefined);
  assert.equal(direct.fetch.calls[0].body.accept_terms, false);
  assert.equal(r.session.company, 'Acme');
});

test('account requests send exactly their fields', async () => {
  const { core, fetch } = makeCore({ route: () => ({ body: {} }) });
  await core.verifyEmail('v1');
  await core.resendVerification('a@b.c', '');
  await core.forgotPassword('a@b.c', ' Acme ');
  await core.resetPassword('r1', 'new-pw');
  assert.deepEqual(
    fetch.calls.map((c) => [c.method, c.path, c.body]),
    [
      ['POST', '/auth/verify-email', { token: 'v1' }],
      ['POST', '/auth/resend-verification', { email: 'a@b.c' }],
      ['POST', '/auth/forgot-password', { email: 'a@b.c', company_name: 'Acme' }],
      ['POST', '/auth/reset-password', { token: 'r1', new_password: 'new-pw' }],
    ],
  );
});

test('init: a saved session needs both its record and its token', async () => {
  const dev = device();
  const first = makeCore({ dev, route: accountRoutes() });
  await first.core.login('a@b.c', 'pw');

  const restarted = makeCore({ dev });
  const session = await restarted.core.init();
  assert.equal(session.token, 'tok-1');
  assert.equal(session.company, 'Acme');
  assert.equal(restarted.fetch.calls.length, 0);

  dev.storage.removeItem('blsync.token');
  const noToken = makeCore({ dev });
  assert.equal(await noToken.core.init(), null);
  assert.equal(noToken.fetch.calls.length, 0);

  dev.storage.setItem('blsync.session', '{not json');
  assert.equal(await makeCore({ dev }).core.init(), null);
});

test('inside the program the token lives in the shell secret store, never in page storage', async () => {
  const secrets = new Map();
  const shell = {
    secret: {
      get: async (k) => secrets.get(k) ?? null,
      set: async (k, v) => void secrets.set(k, v),
      remove: async (k) => void secrets.delete(k),
    },
  };
  const dev = device();
  const { core } = makeCore({ dev, shell, route: accountRoutes() });
  await core.login('a@b.c', 'pw');
  assert.deepEqual([...secrets.values()], ['tok-1']);
  assert.ok(![...dev.storage.map.values()].some((v) => v.includes('tok-1')));
  assert.equal((await makeCore({ dev, shell }).core.init()).token, 'tok-1');
  await core.logout();
  assert.equal(secrets.size, 0);
});

test('logout without signal still ends everything locally', async () => {
  const dev = device();
  let signal = true;
  const { core, S } = makeCore({ dev, route: (req) => (signal ? accountRoutes()(req) : offline()) });
  await core.login('a@b.c', 'pw');
  await queue(core, entry(1));
  S.rejected.push({ n: 9 });
  S.names.u2 = 'Bob';
  const heard = [];
  core.on((e) => heard.push(e));
  signal = false;
  await core.logout();
  assert.deepEqual(heard, ['signout']);
  assert.equal(S.session, null);
  assert.deepEqual([S.outbox, S.acked, S.rejected, S.recs.size, S.cursor, S.epoch], [[], [], [], 0, 0, -1]);
  assert.deepEqual(S.names, {});
  assert.equal(S.db, null);
  for (const k of ['blsync.session', 'blsync.token', 'blsync.outbox:t1:u1']) {
    assert.equal(dev.storage.getItem(k), null, k);
  }
  assert.ok(!(await dbNames(dev)).includes('blsync-t1-u1'));
});

test('expiry emits signout then expired, with the reason kept', async () => {
  const { core, S } = makeCore({ route: accountRoutes() });
  await core.login('a@b.c', 'pw');
  const heard = [];
  const off = core.on((e) => heard.push([e, S.expiredWhy]));
  core.on(() => {
    throw new Error('a broken listener');
  });
  await core.expired('/sync/push: Session expired');
  assert.deepEqual(heard, [
    ['signout', null],
    ['expired', '/sync/push: Session expired'],
  ]);
  off();
  await core.expired();
  assert.equal(heard.length, 2);
  assert.equal(S.expiredWhy, '');
});

test('device name comes from the user agent', async () => {
  const { deviceName } = await import('../session.js');
  assert.equal(deviceName('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit'), 'Macintosh; Intel Mac OS X 10_15_7');
  assert.equal(deviceName('curl/8.0'), 'browser');
  assert.equal(deviceName(`x (${'a'.repeat(80)})`), 'a'.repeat(60));
});
