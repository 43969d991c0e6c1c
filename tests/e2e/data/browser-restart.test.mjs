// The data layer in real Chromium with its real IndexedDB: a change queued
// just before the page goes away reaches the server exactly once.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, skipReason, startServer } from '../support/harness.mjs';
import { client, dataLayerScript, device, newCompany, routesMissing, signIn } from './support.mjs';

let server = null;
let browser = null;
let skip = skipReason();

before(async () => {
  if (skip) return;
  server = await startServer();
  skip = await routesMissing(server.url);
  if (!skip) browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

test('a change queued as the page reloads is still sent after the restart, once', async (t) => {
  if (skip) return t.skip(skip);
  const a = await newCompany(server);
  const { page } = browser;
  const script = await dataLayerScript();
  // a page of the server's origin that loads nothing of its own
  const open = async () => {
    await page.goto(`${server.url}/manifest.webmanifest`);
    await page.addScriptTag({ content: script });
  };
  await open();
  const id = await page.evaluate(async (acc) => {
    const core = globalThis.dataCore;
    await core.login(acc.email, acc.password, undefined, acc.company);
    await core.sync();
    const uuid = core.uuid();
    core.upsert('customer', uuid, { name: 'Reloaded' });
    return uuid;
  }, a);
  await open(); // the page goes away at once, whatever the database had committed

  const after = await page.evaluate(async () => {
    const core = globalThis.dataCore;
    const session = await core.init();
    const waiting = core.S.outbox.map((e) => e.op.uuid);
    await core.sync();
    return { signedIn: Boolean(session), waiting, pending: core.pending(), rejected: core.rejected().length };
  });
  assert.deepEqual(after, { signedIn: true, waiting: [id], pending: 0, rejected: 0 });

  // a second device sees the one record, at its first version
  const other = client(server.url, device());
  await signIn(other, a);
  await other.core.sync();
  const rec = other.S.recs.get(`customer|${id}`);
  assert.equal(rec.data.name, 'Reloaded');
  assert.equal(rec.version, 1);
  assert.equal([...other.S.recs.values()].filter((r) => r.entity === 'customer').length, 1);
});
