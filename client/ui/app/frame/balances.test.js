import assert from 'node:assert/strict';
import { test } from 'node:test';
import { watchBalances } from './balances.js';

// A stand-in data layer whose balances request fails or succeeds on demand.
function fakeBL(role) {
  const listeners = [];
  const bl = {
    S: { session: { role }, ledger: null, ledgerErr: null, ledgerAt: null, ledgerBusy: null },
    asked: 0,
    fail: true,
    clock: 0,
    on: (fn) => listeners.push(fn),
    emit: (e) => listeners.forEach((fn) => fn(e)),
    async loadLedger() {
      bl.asked += 1;
      await null;
      if (bl.fail) Object.assign(bl.S, { ledgerErr: 'offline', ledgerAt: bl.clock });
      else Object.assign(bl.S, { ledger: {}, ledgerErr: null });
      bl.emit('change'); // as the real one does when it ends
    },
  };
  return bl;
}

const settle = () => new Promise((r) => setTimeout(r, 0));

test('a failed balances request is asked again only after 20 seconds', async () => {
  const bl = (globalThis.BL = fakeBL('admin'));
  watchBalances(() => bl.clock);
  bl.emit('sync');
  bl.emit('sync'); // one request at a time
  await settle();
  assert.equal(bl.asked, 1);
  bl.clock = 19000;
  bl.emit('sync');
  await settle();
  assert.equal(bl.asked, 1, 'no loop while the failure is recent');
  bl.clock = 20001;
  bl.fail = false;
  bl.emit('change');
  await settle();
  assert.equal(bl.asked, 2);
  bl.emit('sync');
  await settle();
  assert.equal(bl.asked, 2, 'loaded balances are not asked for again');
});

test('a worker never asks for balances', async () => {
  const bl = (globalThis.BL = fakeBL('worker'));
  watchBalances(() => 0);
  bl.emit('sync');
  await settle();
  assert.equal(bl.asked, 0);
});
