import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeCore, offline } from './harness.js';

const CONFIG = { server: 'https://api.example.com' };

// Answers every request with one fixed reply.
const replying = (status, body) => makeCore({ config: CONFIG, route: () => ({ status, body }) });

async function failure(promise) {
  try {
    await promise;
  } catch (err) {
    return err;
  }
  assert.fail('expected a failure');
}

test('http: headers, body and address', async () => {
  const { core, S, fetch } = replying(200, { ok: 1 });
  assert.deepEqual(await core.http('GET', '/x?a=1'), { ok: 1 });
  S.session = { token: 'secret-token' };
  await core.http('POST', '/y', { a: [1] });
  const [get, post] = fetch.calls;
  assert.equal(get.url, 'https://api.example.com/x?a=1');
  assert.equal(get.headers.get('content-type'), 'application/json');
  assert.equal(get.headers.get('authorization'), null);
  assert.equal(get.body, undefined);
  assert.equal(post.headers.get('authorization'), 'Bearer secret-token');
  assert.deepEqual(post.body, { a: [1] });
});

test('http and rawCall: how a refusal becomes a message', async () => {
  const fieldErrors = { detail: [{ msg: 'Name is required', loc: ['name'] }] };
  const cases = [
    // status, answer, http message, http raw, rawCall message, rawCall raw
    [409, { detail: 'Already taken' }, 'Already taken', 'Already taken', 'Already taken', 'Already taken'],
    [422, fieldErrors, JSON.stringify(fieldErrors.detail), '', 'Name is required', 'Name is required'],
    [502, '<html>Bad gateway</html>', 'HTTP 502', '', 'HTTP 502', ''],
    [404, undefined, 'HTTP 404', '', 'HTTP 404', ''],
    [400, { detail: [] }, '[]', '', 'HTTP 400', ''],
  ];
  globalThis.trMsg = (m) => `«${m}»`;
  try {
    for (const [status, body, httpMsg, raw, rawMsg, rawRaw] of cases) {
      const { core } = replying(status, body);
      const e1 = await failure(core.http('POST', '/things?page=2', {}));
      assert.equal(e1.message, `«${httpMsg}»`);
      assert.equal(e1.status, status);
      assert.equal(e1.raw, raw);
      assert.equal(e1.path, '/things');
      assert.equal(e1.offline, undefined);
      const e2 = await failure(core.rawCall('POST', '/things', 'text'));
      assert.equal(e2.message, `«${rawMsg}»`);
      assert.equal(e2.status, status);
      assert.equal(e2.raw, rawRaw);
    }
  } finally {
    delete globalThis.trMsg;
  }
});

test('no network: the offline error, whatever the method and function', async () => {
  const { core } = makeCore({ config: CONFIG, route: offline });
  for (const p of [core.http('GET', '/a'), core.http('DELETE', '/a'), core.rawCall('PUT', '/a', 'x')]) {
    const err = await failure(p);
    assert.equal(err.message, 'offline');
    assert.equal(err.offline, true);
    assert.equal(err.status, undefined);
  }
});

test('successful answers: JSON, text and empty', async () => {
  const cases = [
    // body, http result, rawCall result
    [{ a: 1 }, { a: 1 }, { a: 1 }],
    ['plain words', null, 'plain words'],
    [undefined, null, ''],
  ];
  for (const [body, viaHttp, viaRaw] of cases) {
    const { core } = replying(200, body);
    assert.deepEqual(await core.http('GET', '/a'), viaHttp);
    assert.deepEqual(await core.rawCall('GET', '/a'), viaRaw);
  }
});

test('rawCall: body kinds and header precedence', async () => {
  const { core, S, fetch } = replying(200, {});
  S.session = { token: 'tok' };
  await core.rawCall('POST', '/json', { passphrase: 'p' }, { 'Content-Type': 'text/plain' });
  await core.rawCall('POST', '/text', 'file text', {
    'Content-Type': 'text/plain',
    'X-BL-Passphrase': encodeURIComponent('ça va'),
  });
  const bytes = new Uint8Array([1, 2, 3]);
  await core.rawCall('POST', '/bytes', bytes, { 'Content-Type': 'application/octet-stream' });
  await core.rawCall('GET', '/mine', undefined, { authorization: 'Bearer other' });
  const [json, text, raw, mine] = fetch.calls;
  assert.equal(json.headers.get('content-type'), 'application/json');
  assert.deepEqual(json.body, { passphrase: 'p' });
  assert.equal(json.headers.get('authorization'), 'Bearer tok');
  assert.equal(text.body, 'file text');
  assert.equal(text.headers.get('content-type'), 'text/plain');
  assert.equal(decodeURIComponent(text.headers.get('x-bl-passphrase')), 'ça va');
  assert.equal(raw.body, bytes);
  assert.equal(raw.headers.get('content-type'), 'application/octet-stream');
  assert.equal(mine.headers.get('authorization'), 'Bearer other');
  assert.equal(mine.body, undefined);
});
