// The offline copy of the client's own files, in real Chromium against the
// real server hosting the web client.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, skipReason, startServer, until } from '../support/harness.mjs';

const CACHE = 'blsync-shell-v101';
let server = null;
let browser = null;
const skip = skipReason();

before(async () => {
  if (skip) return;
  server = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

test('the page starts from its cached files when the server is gone; data is never cached', async (t) => {
  if (skip) return t.skip(skip);
  const { page } = browser;
  await page.goto(`${server.url}/`);
  // an older version's cache, to be dropped when this one takes over
  await page.evaluate(async () => (await caches.open('blsync-shell-v100')).put('/x', new Response('old')));
  await page.evaluate(async () => {
    await navigator.serviceWorker.register('/sw.js');
    await navigator.serviceWorker.ready;
  });
  await until('the cache to take control of the page', () =>
    page.evaluate(() => Boolean(navigator.serviceWorker.controller)),
  );
  const names = await page.evaluate(() => caches.keys());
  assert.deepEqual(names, [CACHE]);
  const cached = await page.evaluate(async (name) => {
    const keys = await (await caches.open(name)).keys();
    return keys.map((r) => new URL(r.url).pathname).sort();
  }, CACHE);
  for (const path of ['/', '/index.html', '/bldata.js', '/config.js', '/app.js', '/manifest.webmanifest']) {
    assert.ok(cached.includes(path), path);
  }
  // a server request passes untouched and is not kept
  assert.equal(await page.evaluate(async () => (await fetch('/config')).ok), true);

  await server.stop();
  await page.reload();
  assert.equal(await page.evaluate(() => typeof globalThis.BL), 'object');
  assert.equal(await page.locator('script[src="/bldata.js"]').count(), 1);
  const dataRequest = await page.evaluate(() =>
    fetch('/config').then(
      () => 'answered',
      () => 'failed',
    ),
  );
  assert.equal(dataRequest, 'failed');
  await server.start();
});
