// Runs the data layer in node against a real rezevo-server: real HTTP, the
// real sync protocol, fake-indexeddb for the device's database and a switch
// that takes the device's network away (`net.up`) or loses answers on the
// way back (`net.loseAnswer`).

import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
// The node-side data layer needs the next-due rules the page loads before it.
import '../../../client/data/duerules/index.js';
import { createCore } from '../../../client/data/bl/core.js';
import { device, quietLog } from '../../../client/data/bl/tests/harness.js';
import { SERVER_BIN, mailedLink } from '../support/harness.mjs';

export { device };

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

// The data layer as a page runs it (with its next-due rules), published as
// `dataCore` (every internal function) for a page that loads nothing else.
export async function dataLayerScript() {
  const out = await build({
    stdin: {
      contents: `
        import './client/data/duerules/index.js';
        import { createCore } from './client/data/bl/core.js';
        import { browserEnv } from './client/data/bl/env.js';
        globalThis.dataCore = createCore(browserEnv());
      `,
      resolveDir: root,
    },
    bundle: true,
    format: 'iife',
    write: false,
    logLevel: 'warning',
  });
  return out.outputFiles[0].text;
}

// Why these tests cannot run here, or false when they can.
export function serverMissing() {
  return existsSync(SERVER_BIN) ? false : `rezevo-server not found at ${SERVER_BIN} (set REZEVO_SERVER_BIN)`;
}

// A data layer on `dev`, talking to `url`. Timers are held, not run, so each
// test drives the sync rounds itself; `net.up = false` cuts the network.
export function client(url, dev, net = { up: true }) {
  const calls = [];
  const fetchVia = async (u, init) => {
    calls.push(new URL(u).pathname);
    if (!net.up) throw new TypeError('Failed to fetch');
    const res = await fetch(u, init);
    // the request arrived, but its answer never comes back
    if (net.loseAnswer?.()) {
      await res.arrayBuffer().catch(() => {});
      throw new TypeError('Failed to fetch');
    }
    return res;
  };
  const core = createCore({
    fetch: fetchVia,
    storage: dev.storage,
    indexedDB: dev.indexedDB,
    config: () => ({ server: url }),
    location: null,
    shell: () => null,
    userAgent: 'Node (integration test)',
    crypto: globalThis.crypto,
    persist: () => undefined,
    events: null,
    document: null,
    now: () => Date.now(),
    setTimeout: () => 0,
    clearTimeout: () => {},
    setInterval: () => 0,
    log: quietLog(),
  });
  return { core, S: core.S, calls, net };
}

let serial = 0;

// Creates a company with a confirmed admin and returns its sign-in details.
export async function newCompany(server) {
  serial += 1;
  const tag = `${Date.now().toString(36)}${serial}`;
  const a = { company: `Data Rounds ${tag}`, email: `data.${tag}@example.com`, password: 'correct horse battery' };
  const { core } = client(server.url, device());
  const r = await core.register(a.company, 'Dana Admin', a.email, a.password, true);
  if (r.verify) {
    const link = await mailedLink(server.mailDir, a.email, 'verify');
    await core.verifyEmail(new URL(link).searchParams.get('verify'));
  } else {
    await core.logout();
  }
  return a;
}

export async function signIn(c, a) {
  const r = await c.core.login(a.email, a.password, undefined, a.company);
  if (!r.session) throw new Error(`sign-in gave no session: ${JSON.stringify(r)}`);
  return r.session;
}

// The routes these tests need that the server does not have yet, or false.
// (POST, because a server hosting the web client answers unknown GETs with the page.)
export async function routesMissing(url) {
  const missing = [];
  for (const path of ['/auth/register-company', '/auth/login', '/sync/push']) {
    const res = await fetch(`${url}${path}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
    await res.arrayBuffer();
    if (res.status === 404 || res.status === 405) missing.push(path);
  }
  return missing.length ? `rezevo-server has no ${missing.join(', ')} route yet` : false;
}
