import assert from 'node:assert/strict';
import { test } from 'node:test';
import { perDevice, perPerson, untilSignOut } from './fields.js';
import { createUI } from './ui.js';

function storage() {
  const items = new Map();
  return {
    items,
    getItem: (k) => (items.has(k) ? items.get(k) : null),
    setItem: (k, v) => items.set(k, String(v)),
    removeItem: (k) => items.delete(k),
  };
}

const session = (tenant, user) => ({ S: { session: tenant ? { tenant_id: tenant, user_id: user } : null } });

test('a sealed UI refuses every write to a field nobody declared, however it is made', () => {
  const { UI, declare, seal } = createUI();
  declare('frame', { view: 'work', modal: null });
  declare('schedule', { ws: null, dueSel: () => new Set() });
  seal();
  UI.view = 'debts';
  UI.ws = 'w1';
  Object.assign(UI, { modal: [], ws: 'w2' });
  assert.deepEqual([UI.view, UI.ws, UI.modal], ['debts', 'w2', []]);
  assert.ok(UI.dueSel instanceof Set);
  const writes = [
    ['assignment', () => { UI.wss = 'w3'; }],
    ['Object.assign', () => Object.assign(UI, { ws: 'w4', lastKye: '' })],
    ['defineProperty', () => Object.defineProperty(UI, 'extra', { value: 1 })],
    ['delete', () => { delete UI.ws; }],
  ];
  for (const [how, write] of writes) assert.throws(write, /is not a declared field/, how);
  assert.equal('wss' in UI, false);
  assert.equal(UI.ws, 'w4', 'Object.assign wrote the fields before the undeclared one');
});

test('two owners declaring one field is refused at once', () => {
  const { declare } = createUI();
  declare('debts', { q: '' });
  assert.throws(() => declare('search', { q: '' }), /UI\.q: declared by debts and search/);
});

test('fields kept until sign-out start again; remembered ones are stored per device or per person', () => {
  const store = storage();
  globalThis.localStorage = store;
  globalThis.BL = session('t1', 'u1');
  const { UI, declare, seal, resetSession } = createUI();
  declare('screens', {
    q: untilSignOut(''),
    ws: null,
    wsFilter: perDevice('wsFilter', 'all'),
    lastRound: perPerson('lastRound', null),
  });
  seal();
  store.setItem('blsync.wsFilter', '7');
  assert.equal(UI.wsFilter, '7', 'read from the device');
  UI.wsFilter = 'none';
  UI.lastRound = 'r1';
  UI.q = 'smith';
  UI.ws = 'w1';
  assert.deepEqual(Object.fromEntries(store.items), { 'blsync.wsFilter': 'none', 'blsync.lastRound:t1:u1': 'r1' });

  resetSession();
  assert.deepEqual([UI.q, UI.ws, UI.wsFilter], ['', 'w1', 'none']);

  globalThis.BL = session('t1', 'u2');
  assert.equal(UI.lastRound, null, 'another person starts from the default');
  UI.lastRound = 'r2';
  globalThis.BL = session('t1', 'u1');
  assert.equal(UI.lastRound, 'r1');
  globalThis.BL = session(null);
  UI.lastRound = 'r3';
  assert.equal(UI.lastRound, 'r3', 'signed out: memory only');
  assert.equal(store.items.size, 3);
});

test('storage that refuses leaves remembered fields working for this page', () => {
  globalThis.localStorage = {
    getItem() { throw new Error('denied'); },
    setItem() { throw new Error('denied'); },
  };
  const { UI, declare } = createUI();
  declare('debts', { debtRound: perDevice('debtRound', 'all') });
  assert.equal(UI.debtRound, 'all');
  UI.debtRound = 'North';
  assert.equal(UI.debtRound, 'North');
});
