import { test } from 'node:test';
import assert from 'node:assert/strict';
import { company, confirm, rec, WORKER } from './records.js';
import { offline } from './harness.js';

const job = (created) => ({ customer: 'c1', price_pence: 1000, ...(created ? { created } : {}) });
const ev = (uuid, data) => rec('event', uuid, { customer: 'c1', entry_date: '2025-03-01', ...data });

test('shown balances net spare credit against owing jobs, oldest first', () => {
  const cases = [
    // name, jobs as [id, created, job balance], money for the customer but no job, shown
    ['credit on one job pays another', [['j1', '2024-01-01T00:00:00', 1000], ['j2', '2024-02-01T00:00:00', -500]], 0, { j1: 500, j2: 0 }],
    ['unattached payment, older job first', [['j1', '2024-01-01T00:00:00', 1000], ['j2', '2024-02-01T00:00:00', 1000]], -1500, { j1: 0, j2: 500 }],
    ['credit with nothing owing stays', [['j1', '2024-01-01T00:00:00', -500], ['j2', '2024-02-01T00:00:00', 0]], 0, { j1: -500, j2: 0 }],
    ['a job without created is newest', [['j1', null, 1000], ['j2', '2024-02-01T00:00:00', 1000]], -1000, { j1: 1000, j2: 0 }],
    ['unattached money used before job credit', [['j1', '2024-01-01T00:00:00', 1000], ['j2', '2024-02-01T00:00:00', -800]], -600, { j1: 0, j2: -400 }],
    ['never below 0 from money of no job', [['j1', '2024-01-01T00:00:00', 300]], -1000, { j1: 0 }],
  ];
  for (const [name, jobs, unattached, shown] of cases) {
    const records = jobs.map(([id, created]) => rec('job', id, job(created)));
    const customers = { c1: jobs.reduce((s, j) => s + j[2], 0) + unattached };
    const jobBalances = Object.fromEntries(jobs.map(([id, , bal]) => [id, bal]));
    const { core } = company(records, { ledger: { customers, jobs: jobBalances } });
    const got = Object.fromEntries(jobs.map(([id]) => [id, core.shownBalance(id)]));
    assert.deepEqual(got, shown, name);
    assert.equal(core.jobBalance(jobs[0][0]), jobs[0][2], `${name}: the plain balance is untouched`);
  }
});

test('a payment recorded offline moves balances at once and counts once after the sync', () => {
  const { core, S } = company(
    [rec('customer', 'c1', { name: 'Ann' }), rec('job', 'j1', job()), ev('e1', { kind: 'complete', job: 'j1', amount_pence: 1000 })],
    { ledger: { customers: { c1: 2500 }, jobs: { j1: 2500 }, last_payment: { c1: '2025-01-05' } } },
  );
  assert.deepEqual([core.customerBalance('c1'), core.jobBalance('j1')], [3500, 3500]);
  const id = core.pay('c1', 'j1', 2000, null, '2025-03-02');
  assert.deepEqual([core.customerBalance('c1'), core.jobBalance('j1')], [1500, 1500]);
  assert.equal(core.lastPayment('c1'), '2025-03-02');
  assert.deepEqual(core.debtors(), [{ customer: 'c1', bal: 1500 }]);
  // accepted, then confirmed by a pull: still 1500
  S.acked = S.outbox.splice(0).map((e) => ({ ...e, a: 1 }));
  S.idx = null;
  assert.equal(core.customerBalance('c1'), 1500);
  confirm(core, [rec('event', id, { kind: 'payment', customer: 'c1', job: 'j1', entry_date: '2025-03-02', amount_pence: -2000 })]);
  assert.deepEqual([core.customerBalance('c1'), core.jobBalance('j1')], [1500, 1500]);
  S.acked = [];
  S.idx = null;
  assert.deepEqual([core.customerBalance('c1'), core.jobBalance('j1')], [1500, 1500]);
  assert.equal(core.eventsFor('c1').length, 2);
});

test("a worker's balances are events only; debtors need a customer record", () => {
  const { core } = company(
    [rec('customer', 'c1', {}), ev('e1', { kind: 'complete', amount_pence: 900 }), ev('e2', { customer: 'c-gone', kind: 'adjustment', amount_pence: 50 })],
    { session: WORKER },
  );
  assert.equal(core.customerBalance('c1'), 900);
  assert.deepEqual(core.debtors(), [{ customer: 'c1', bal: 900 }]);
  assert.equal(core.customerBalance('nobody'), 0);
});

test("a job's last payment: carried over, overlaid by later confirmed payments", () => {
  const { core } = company(
    [
      rec('job', 'j1', job()),
      ev('p1', { kind: 'payment', job: 'j1', entry_date: '2025-01-01', payment_method: 'pm-old', amount_pence: -1 }),
      ev('p2', { kind: 'payment', job: 'j1', entry_date: '2025-02-01', amount_pence: -1 }),
    ],
    { ledger: { last_payment_job: { j1: ['2025-01-15', 'pm-carried'], j2: ['2025-01-15', 'pm-carried'] } } },
  );
  assert.deepEqual(core.lastPaymentOf('j1'), { date: '2025-01-15', method: 'pm-carried' });
  confirm(core, [ev('p3', { kind: 'payment', job: 'j1', entry_date: '2025-01-15', payment_method: 'pm-new', amount_pence: -1 })]);
  assert.deepEqual(core.lastPaymentOf('j1'), { date: '2025-01-15', method: 'pm-new' });
  core.pay('c1', 'j2', 1, 'pm-waiting', '2025-03-01'); // waiting payments join the job's list once confirmed
  assert.deepEqual(core.lastPaymentOf('j2'), { date: '2025-01-15', method: 'pm-carried' });
  assert.equal(core.lastPaymentOf('j3'), null);
});

// Answers the balances request from a list of outcomes, one per try.
function balancesRoute(outcomes) {
  return (req) => {
    assert.equal(req.path, '/balances');
    assert.equal(req.query.get('include_events'), 'false');
    const next = outcomes.shift();
    if (next === 'offline') return offline();
    return next;
  };
}

async function settle(timers, promise) {
  const delays = [];
  for (let i = 0; i < 10; i += 1) {
    await new Promise((r) => setTimeout(r, 0));
    const waiting = timers.pending().filter((t) => t.ms === 1500 || t.ms === 3000);
    if (waiting.length) delays.push(timers.fire());
  }
  return { result: await promise, delays };
}

test('balances: three tries on lost signal, one on a refusal, shared by every caller', async () => {
  const answer = { customers: { c1: 700 } };
  {
    const { core, S, timers, fetch } = company([], { route: balancesRoute(['offline', { status: 502, body: { detail: 'down' } }, { body: answer }]) });
    const a = core.loadLedger();
    const b = core.loadLedger();
    const { result, delays } = await settle(timers, a);
    assert.equal(await b, result);
    assert.deepEqual(result, answer);
    assert.deepEqual(delays, [1500, 3000]);
    assert.equal(fetch.calls.length, 3);
    assert.deepEqual([S.ledgerFresh, S.ledgerErr, core.customerBalance('c1')], [true, null, 700]);
    assert.equal(S.ledgerBusy, null);
  }
  {
    const { core, S, timers, fetch } = company([], { route: balancesRoute(['offline', 'offline', 'offline']), ledger: answer });
    const { result } = await settle(timers, core.loadLedger());
    assert.deepEqual(result, answer, 'the balances held before stay in use');
    assert.deepEqual([fetch.calls.length, S.ledgerFresh, S.ledgerErr, S.ledgerAt], [3, false, 'offline', 1700000000000]);
  }
  {
    const { core, S, timers, fetch } = company([], { route: balancesRoute([{ status: 403, body: { detail: 'Admins only.' } }]) });
    const { result, delays } = await settle(timers, core.loadLedger());
    assert.deepEqual([result, delays, fetch.calls.length, S.ledgerErr], [null, [], 1, 'Admins only.']);
  }
  {
    const { core, fetch } = company([], { session: WORKER });
    assert.equal(await core.loadLedger(), null);
    assert.equal(fetch.calls.length, 0);
  }
});

test('carried-over history: remembered per customer, kept when a later fetch fails', async () => {
  const history = { total: 1, entries: [{ uuid: 'l1', date: '2024-01-01', kind: 'charge', amount_pence: 1000 }] };
  let up = true;
  const { core, fetch } = company([], {
    route: (req) => {
      if (!up) return offline();
      return { body: history };
    },
  });
  assert.deepEqual(await core.oldLedger('c 1'), history);
  assert.equal(fetch.calls[0].url.endsWith('/customers/c%201/ledger?limit=500'), true);
  up = false;
  assert.deepEqual(await core.oldLedger('c 1'), history);
  assert.deepEqual(await core.oldLedger('c2'), { total: 0, entries: [], missing: true });
  assert.deepEqual(await core.jobLedger('c 1', 'j1'), { total: 0, entries: [], missing: true });
  up = true;
  await core.jobLedger('c1', 'j/1');
  assert.equal(fetch.calls.at(-1).url.endsWith('/customers/c1/ledger?job=j%2F1&limit=2000'), true);
});
