import { test } from 'node:test';
import assert from 'node:assert/strict';
import { company } from './records.js';
import { offline } from './harness.js';

const syncTimers = (timers) => timers.pending().filter((t) => t.ms === 350).length;

test('requests through call ask for a sync only when they succeed', async () => {
  let up = true;
  const { core, S, timers, fetch } = company([], {
    route: (req) => (up ? { body: req.path.endsWith('/sign-off') ? { events: 3 } : {} } : offline()),
  });
  await core.setHolders('ws 1', []);
  assert.deepEqual([fetch.calls[0].method, fetch.calls[0].path, fetch.calls[0].body], ['PUT', '/worksheets/ws%201/users', { user_ids: [] }]);
  assert.equal(fetch.calls[0].headers.get('authorization'), 'Bearer tok-a');
  assert.equal(syncTimers(timers), 1);
  assert.deepEqual(await core.signOff('ws1'), { events: 3 });

  up = false;
  // syncSoon would replace the pending sync timer with a new one
  const before = { ver: S.ver, outbox: S.outbox.length, pushT: S.pushT };
  await assert.rejects(core.signOff('ws1'), (err) => err.offline === true);
  assert.deepEqual({ ver: S.ver, outbox: S.outbox.length, pushT: S.pushT }, before);

  up = true;
  await core.owed('ws1', '2025-03-01');
  assert.equal(fetch.calls.at(-1).url.endsWith('/worksheets/ws1/owed?date=2025-03-01'), true);
  await core.owed('ws1');
  assert.equal(fetch.calls.at(-1).url.endsWith('/worksheets/ws1/owed'), true);
});

test('people answers remember names; nothing is remembered offline', async () => {
  let up = true;
  const { core } = company([], {
    route: (req) => {
      if (!up) return offline();
      if (req.path === '/users') return { body: [{ id: 'u1', name: 'Ann', role: 'admin', active: true }] };
      return { body: [{ id: 'u1', name: 'Ann B' }, { id: 'u2', name: 'Bob' }] };
    },
  });
  await core.users();
  assert.equal(core.name('u1'), 'Ann');
  await core.people('ws1');
  assert.deepEqual([core.name('u1'), core.name('u2'), core.name('u3')], ['Ann B', 'Bob', null]);
  up = false;
  await assert.rejects(core.users(), (err) => err.offline);
  assert.equal(core.name('u2'), 'Bob');
});

test('backup requests carry the passphrase and confirmation percent-encoded in headers', async () => {
  const { core, fetch } = company([], {
    route: (req) => {
      if (req.path.endsWith('/download')) return { body: '{"v": 1.50, "n": 12345678901234567890}\n' };
      if (req.path.endsWith('/restore')) return { body: { job: 'r1' } };
      return { body: { same_company: true } };
    },
  });
  const pass = "correct horse é 'ü'";
  assert.equal(await core.backupDownload(pass), '{"v": 1.50, "n": 12345678901234567890}\n', 'the text as sent, never re-written');
  assert.deepEqual(fetch.calls[0].body, { passphrase: pass });
  await core.backupInspect('FILE TEXT', pass);
  await core.backupRestore('FILE TEXT', pass, 'Acme & Sons');
  const [, inspect, restore] = fetch.calls;
  for (const req of [inspect, restore]) {
    assert.equal(req.headers.get('x-bl-passphrase'), "correct%20horse%20%C3%A9%20'%C3%BC'");
    assert.equal(decodeURIComponent(req.headers.get('x-bl-passphrase')), pass);
    assert.equal(req.headers.get('content-type'), 'text/plain');
    assert.equal(req.body, 'FILE TEXT');
    assert.ok(!req.url.includes('horse'));
  }
  assert.equal(restore.headers.get('x-bl-confirm'), 'Acme%20%26%20Sons');
  const bytes = new Uint8Array([1, 2, 3]);
  await core.standaloneImport(bytes);
  assert.equal(fetch.calls.at(-1).headers.get('content-type'), 'application/octet-stream');
});

test('the PDF request gives bytes, or fails with the status', async () => {
  let status = 200;
  const { core, fetch } = company([], { route: () => (status ? { status, body: status === 200 ? '%PDF-1.7' : { detail: 'x' } } : offline()) });
  const pdf = await core.printPDF({ title: 'Monday' });
  assert.equal(new TextDecoder().decode(pdf), '%PDF-1.7');
  assert.deepEqual(fetch.calls[0].body, { title: 'Monday' });
  assert.equal(fetch.calls[0].headers.get('authorization'), 'Bearer tok-a');
  status = 500;
  await assert.rejects(core.printPDF({}), (err) => err.message === 'HTTP 500' && err.status === 500);
  status = 0;
  await assert.rejects(core.printPDF({}), (err) => err.offline === true);
});
