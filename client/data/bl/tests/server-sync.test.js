// Against the real server: the client's provisional tick fields agree with the
// ones the server confirms, an offline payment counts once, and a refused
// change disappears and is reported. Needs rezevo-server with the sync routes
// (REZEVO_SERVER_BIN, default build/bin/rezevo-server).

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import '../../duerules/index.js';
import { makeCore } from './harness.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../../..');
const BIN = process.env.REZEVO_SERVER_BIN || join(root, 'build/bin/rezevo-server');

async function until(what, fn, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const freePort = () =>
  new Promise((res, rej) => {
    const s = createServer();
    s.once('error', rej);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => res(port));
    });
  });

async function startServer() {
  const dir = mkdtempSync(join(tmpdir(), 'rezevo-clientmodel-'));
  const url = `http://127.0.0.1:${await freePort()}`;
  const mailDir = join(dir, 'mail');
  const args = ['--listen', url.slice(7), '--data-dir', join(dir, 'data'), '--mail-dir', mailDir];
  const proc = spawn(BIN, [...args, '--public-url', url, '--signup', 'open'], { stdio: 'ignore' });
  const stop = () => {
    if (proc.exitCode === null) proc.kill('SIGTERM');
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    await until('the server to answer', async () => {
      if (proc.exitCode !== null) throw new Error(`rezevo-server exited with ${proc.exitCode}`);
      return fetch(`${url}/healthz`).then((r) => r.ok, () => false);
    });
  } catch (err) {
    stop();
    throw err;
  }
  return { url, mailDir, stop };
}

// Why these tests cannot run yet, or false. A missing binary is a failure, not a reason.
async function skipReason() {
  if (!existsSync(BIN)) return false;
  const server = await startServer();
  try {
    const res = await fetch(`${server.url}/sync/push`, { method: 'POST', body: '{}' });
    return res.status === 404 ? `rezevo-server at ${BIN} has no /sync/push route yet` : false;
  } finally {
    server.stop();
  }
}

// The token of the confirmation link mailed to `email`, when one was sent.
function mailedToken(mailDir, email) {
  if (!existsSync(mailDir)) return null;
  for (const f of readdirSync(mailDir)) {
    if (f.startsWith('.')) continue; // still being written: the server renames it when done
    const text = readFileSync(join(mailDir, f), 'utf8').replace(/=\r?\n/g, '').replace(/=3D/g, '=');
    if (!text.includes(email)) continue;
    const m = /[?&]verify=([A-Za-z0-9_\-.%]+)/.exec(text);
    if (m) return decodeURIComponent(m[1]);
  }
  return null;
}

// A data layer on the real server whose connection can be cut.
function device(url) {
  const link = { up: true };
  const made = makeCore({
    config: { server: url },
    fetch: (...a) => (link.up ? fetch(...a) : Promise.reject(new TypeError('Failed to fetch'))),
  });
  return { ...made, link };
}

async function signedInAdmin(server) {
  const d = device(server.url);
  const email = `owner.${Date.now()}@example.com`;
  const company = `Model Rounds ${Date.now()}`;
  const password = 'correct horse battery';
  const r = await d.core.register(company, 'Pat Owner', email, password, true);
  if (!r.session) {
    const token = await until('the confirmation e-mail', () => mailedToken(server.mailDir, email));
    await d.core.verifyEmail(token);
    await d.core.login(email, password, null, company);
  }
  return d;
}

const reason = await skipReason();
if (reason) console.log(`# skipping the client-server sync tests: ${reason}`);

describe('client model against the real server', { skip: reason }, () => {
  let server;
  let d;
  const ids = {};
  const JOB = { price_pence: 1500, frequency_weeks: 4, next_due: '2025-03-03', status: 'Active' };

  before(async () => {
    assert.ok(existsSync(BIN), `rezevo-server not found at ${BIN} (build it, or set REZEVO_SERVER_BIN)`);
    server = await startServer();
    d = await signedInAdmin(server);
    const { core } = d;
    ids.cust = core.upsert('customer', core.uuid(), { name: 'Ann Smith' });
    ids.j1 = core.upsert('job', core.uuid(), { ...JOB, customer: ids.cust });
    ids.j2 = core.upsert('job', core.uuid(), {
      ...JOB,
      customer: ids.cust,
      day_price_pence: 700,
      day_price_date: '2025-03-10',
    });
    ids.j3 = core.upsert('job', core.uuid(), { ...JOB, customer: ids.cust });
    ids.ws = core.newWorksheet('Monday');
    assert.equal(core.addJobs(ids.ws, [ids.j1, ids.j2]), 2);
    await core.sync();
    assert.deepEqual(core.rejected(), []);
    assert.equal(core.pending(), 0);
  });

  after(() => server && server.stop());

  test('ticks made offline show the values the server confirms', async () => {
    const { core, link } = d;
    link.up = false;
    const ticks = [
      core.tick(ids.ws, ids.j1, 'complete', { date: '2025-03-10' }),
      core.tick(ids.ws, ids.j1, 'complete', { date: '2025-03-17' }), // prev_due from the first
      core.tick(ids.ws, ids.j2, 'complete', { date: '2025-03-10' }), // the one-day price
      core.tick(ids.ws, ids.j2, 'skip', { date: '2025-03-11', newNext: '2025-03-20' }),
    ];
    const fields = (id) => {
      const { customer, actor, prev_due, amount_pence, new_next } = core.get('event', id).data;
      return { customer, actor: String(actor), prev_due, amount_pence, new_next };
    };
    const provisional = ticks.map(fields);
    assert.ok(ticks.every((id) => core.get('event', id).local));
    assert.deepEqual(provisional[1], {
      customer: ids.cust,
      actor: String(d.S.session.user_id),
      prev_due: '2025-04-07',
      amount_pence: 1500,
      new_next: '2025-04-14',
    });
    await core.sync();
    assert.equal(core.pending(), 4, 'still waiting with no signal');
    link.up = true;
    await core.sync();
    assert.deepEqual(core.rejected(), []);
    assert.ok(ticks.every((id) => !core.get('event', id).local), 'confirmed copies shown');
    assert.deepEqual(ticks.map(fields), provisional);
    assert.equal(core.effectiveNext(ids.j2), '2025-03-20');
  });

  test('a payment recorded offline lowers the balance at once and counts once', async () => {
    const { core, link } = d;
    const before = [core.customerBalance(ids.cust), core.jobBalance(ids.j1)];
    link.up = false;
    const id = core.pay(ids.cust, ids.j1, 2000, null, '2025-03-17');
    const after = [before[0] - 2000, before[1] - 2000];
    assert.deepEqual([core.customerBalance(ids.cust), core.jobBalance(ids.j1)], after);
    link.up = true;
    await core.sync();
    assert.equal(core.get('event', id).local, undefined);
    assert.equal(core.get('event', id).data.amount_pence, -2000);
    assert.deepEqual([core.customerBalance(ids.cust), core.jobBalance(ids.j1)], after);
  });

  test('a refused change disappears and is listed in rejected()', async () => {
    const { core } = d;
    const id = core.tick(ids.ws, ids.j3, 'complete', { date: '2025-03-10' }); // j3 is not on the sheet
    assert.ok(core.get('event', id));
    await core.sync();
    assert.equal(core.get('event', id), null);
    assert.equal(core.pending(), 0);
    const refused = core.rejected();
    assert.equal(refused.length, 1);
    assert.equal(refused[0].entity, 'event');
    assert.equal(refused[0].kind, 'complete');
    assert.equal(typeof refused[0].message, 'string');
    assert.notEqual(refused[0].message, '');
  });
});
