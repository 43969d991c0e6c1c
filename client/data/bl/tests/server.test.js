import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cleanServer } from '../server.js';
import { makeCore } from './harness.js';

test('cleanServer keeps only safe origins', () => {
  const cases = [
    ['https://EXAMPLE.com:443', 'https://example.com'],
    ['  https://api.example.com/  ', 'https://api.example.com'],
    ['https://example.com:8443', 'https://example.com:8443'],
    ['http://127.0.0.1:8480', 'http://127.0.0.1:8480'],
    ['http://localhost:3000/', 'http://localhost:3000'],
    ['http://[::1]:9000', 'http://[::1]:9000'],
    ['http://example.com', null], // plain http only to this machine
    ['ftp://example.com', null],
    ['rezevo://localhost', null],
    ['https://example.com/api', null],
    ['https://bob@example.com', null],
    ['https://bob:pw@example.com', null],
    ['https://example.com/?x=1', null],
    ['https://example.com/#top', null],
    ['example.com', null],
    ['', null],
    [null, null],
  ];
  for (const [input, want] of cases) assert.equal(cleanServer(input), want, String(input));
});

test('baseURL: build origin, then hosted page, then the saved address', () => {
  const https = { protocol: 'https:' };
  const scheme = { protocol: 'rezevo:' };
  const cases = [
    // config, location, saved, baseURL, hosted, needsServer
    [{ server: 'https://API.example.com/' }, scheme, null, 'https://api.example.com', false, false],
    [{ server: 'http://evil.example.com' }, scheme, 'https://ok.example.com', '', false, true],
    [{}, https, 'https://saved.example.com', '', true, false],
    [{ askServer: true }, https, 'https://saved.example.com', 'https://saved.example.com', false, false],
    [{}, scheme, 'https://saved.example.com', 'https://saved.example.com', false, false],
    [{}, scheme, 'http://bad.example.com', '', false, true],
    [{}, scheme, null, '', false, true],
  ];
  for (const [config, location, saved, base, hosted, needs] of cases) {
    const { core, dev } = makeCore({ config, location });
    if (saved) dev.storage.setItem('blsync.server', saved);
    const label = JSON.stringify([config, location.protocol, saved]);
    assert.equal(core.baseURL(), base, label);
    assert.equal(core.hosted(), hosted, label);
    assert.equal(core.needsServer(), needs, label);
  }
});

test('setServer saves only a clean origin, and it applies to the next request', async () => {
  const { core, dev, fetch } = makeCore({
    location: { protocol: 'rezevo:' },
    route: () => ({ body: { signup_open: true } }),
  });
  assert.equal(core.setServer('ftp://x.example.com'), null);
  assert.equal(dev.storage.getItem('blsync.server'), null);
  assert.equal(core.setServer(' https://X.example.com:443/ '), 'https://x.example.com');
  assert.equal(dev.storage.getItem('blsync.server'), 'https://x.example.com');
  await core.config();
  assert.equal(fetch.calls[0].url, 'https://x.example.com/config');
});

test('setServer still answers when the device refuses to save', () => {
  const full = { getItem: () => null, setItem: () => { throw new Error('quota'); }, removeItem() {} };
  const { core } = makeCore({ dev: { storage: full, indexedDB: null } });
  assert.equal(core.setServer('https://example.com'), 'https://example.com');
});

test('uuid gives distinct version 4 ids, with or without the platform generator', async () => {
  const { makeUuid } = await import('../uuid.js');
  const form = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  const bytesOnly = { getRandomValues: (b) => globalThis.crypto.getRandomValues(b) };
  for (const uuid of [makeUuid(globalThis.crypto), makeUuid(bytesOnly)]) {
    const ids = new Set(Array.from({ length: 200 }, uuid));
    assert.equal(ids.size, 200);
    for (const id of ids) assert.match(id, form);
  }
});
