// Test doubles for the platform record of the data layer: page storage,
// fake-indexeddb, a scripted server, hand-driven timers and a quiet console.

import { IDBFactory } from 'fake-indexeddb';
import { createCore } from '../core.js';

export class MemoryStorage {
  constructor() {
    this.map = new Map();
  }
  getItem(k) {
    return this.map.has(k) ? this.map.get(k) : null;
  }
  setItem(k, v) {
    this.map.set(k, String(v));
  }
  removeItem(k) {
    this.map.delete(k);
  }
}

// A scripted server: `route(req)` answers { status, body } (body: object,
// text or undefined) or throws to stand for a request that never arrives.
export function scriptedFetch(route) {
  const calls = [];
  const fetch = async (url, init = {}) => {
    const u = new URL(url, 'http://page.invalid');
    const headers = new Headers(init.headers);
    let body = init.body;
    if (typeof body === 'string' && headers.get('content-type') === 'application/json') {
      body = JSON.parse(body);
    }
    const req = { method: init.method, url, path: u.pathname, query: u.searchParams, headers, body };
    calls.push(req);
    const ans = await route(req);
    const text = ans.body === undefined ? '' : typeof ans.body === 'string' ? ans.body : JSON.stringify(ans.body);
    return new Response(text === '' ? null : text, { status: ans.status || 200 });
  };
  fetch.calls = calls;
  return fetch;
}

export function offline() {
  throw new TypeError('Failed to fetch');
}

export function manualTimers() {
  let next = 1;
  const pending = new Map();
  const t = {
    setTimeout(fn, ms) {
      const id = next++;
      pending.set(id, { fn, ms });
      return id;
    },
    clearTimeout(id) {
      pending.delete(id);
    },
    setInterval() {
      return next++;
    },
    pending: () => [...pending.values()],
    // Fires the one pending timer and returns its delay.
    fire() {
      const [[id, { fn, ms }]] = [...pending.entries()];
      pending.delete(id);
      fn();
      return ms;
    },
  };
  return t;
}

export function quietLog() {
  const lines = [];
  const add = (...a) => lines.push(a.map(String).join(' '));
  return { lines, log: add, warn: add, error: add };
}

// One device: storage and database shared by every data layer made on it, as
// after a restart of the page.
export function device() {
  return { storage: new MemoryStorage(), indexedDB: new IDBFactory() };
}

export function makeCore({ dev = device(), route = offline, config = {}, location = null, shell = null, ...rest } = {}) {
  const timers = manualTimers();
  const log = quietLog();
  const fetch = scriptedFetch(route);
  const core = createCore({
    fetch,
    storage: dev.storage,
    indexedDB: dev.indexedDB,
    config: () => config,
    location,
    shell: () => shell,
    userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36',
    crypto: globalThis.crypto,
    persist: () => Promise.resolve(true),
    events: null,
    document: null,
    now: () => 1700000000000,
    setTimeout: timers.setTimeout,
    clearTimeout: timers.clearTimeout,
    setInterval: timers.setInterval,
    log,
    ...rest,
  });
  return { core, S: core.S, fetch, timers, log, dev };
}

export const SIGNIN = { token: 'tok-1', tenant_id: 't1', user_id: 'u1', role: 'admin' };
export const ME = { user: { name: 'Ann', email: 'ann@example.com' }, company: { name: 'Acme' } };

// Routes /me and /auth/logout like a live server; everything else goes to `rest`.
export function accountRoutes(rest = offline) {
  return (req) => {
    if (req.path === '/me') return { body: ME };
    if (req.path === '/auth/logout') return { body: {} };
    if (req.path === '/auth/login') return { body: SIGNIN };
    return rest(req);
  };
}

export const entry = (n, patch = { name: `c${n}` }) => ({
  n,
  op: { op_id: `op-${n}`, entity: 'customer', uuid: `cust-${n}`, op: 'upsert', patch },
});

// Queues changes the way the record actions do: memory, then both copies.
export function queue(core, ...entries) {
  core.S.outbox.push(...entries);
  core.S.seq = Math.max(core.S.seq, ...entries.map((e) => e.n));
  return core.persistOutbox(entries);
}

export const tick = () => new Promise((r) => setTimeout(r, 0));
