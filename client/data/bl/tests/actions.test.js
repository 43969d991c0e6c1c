import { test } from 'node:test';
import assert from 'node:assert/strict';
import { company, rec } from './records.js';
import { outboxKey } from '../store.js';

const areaA = (order) => ({ customer: 'c1', round: 'rA', round_order: order });

// A sheet holding area A jobs with round orders 1, 5 and 9 at positions 1 to 3.
function sheetCompany() {
  return company([
    rec('worksheet', 'ws', { name: 'Monday' }),
    rec('job', 'a1', areaA(1)),
    rec('job', 'a5', areaA(5)),
    rec('job', 'a9', areaA(9)),
    rec('job', 'a6', areaA(6)),
    rec('job', 'a0', areaA(0)),
    rec('job', 'a5b', areaA(5)),
    rec('job', 'b1', { customer: 'c1', round: 'rB', round_order: 1 }),
    rec('worksheet_item', 'i1', { worksheet: 'ws', job: 'a1', position: 1 }),
    rec('worksheet_item', 'i5', { worksheet: 'ws', job: 'a5', position: 2 }),
    rec('worksheet_item', 'i9', { worksheet: 'ws', job: 'a9', position: 3 }),
  ]);
}

const itemPatches = (S) => S.outbox.map((e) => [e.op.uuid, e.op.patch.job, e.op.patch.position]);

test('adding jobs in area order rewrites only the jobs pushed along', () => {
  const cases = [
    // job added, sheet order after, items written as [existing item or new, job, position]
    ['a6', ['a1', 'a5', 'a6', 'a9'], [['new', 'a6', 3], ['i9', 'a9', 4]]],
    ['a5b', ['a1', 'a5', 'a5b', 'a9'], [['new', 'a5b', 3], ['i9', 'a9', 4]]], // same order: after
    ['a0', ['a0', 'a1', 'a5', 'a9'], [['new', 'a0', 1], ['i1', 'a1', 2], ['i5', 'a5', 3], ['i9', 'a9', 4]]],
    ['b1', ['a1', 'a5', 'a9', 'b1'], [['new', 'b1', 4]]],
    ['a5', ['a1', 'a5', 'a9'], []], // already on the sheet
  ];
  for (const [job, order, written] of cases) {
    const { core, S } = sheetCompany();
    assert.equal(core.addJobs('ws', [job, job]), order.length - 3, job);
    assert.deepEqual(core.worksheets()[0].jobs, order, job);
    const got = itemPatches(S).map(([id, j, p]) => [id.startsWith('i') ? id : 'new', j, p]);
    assert.deepEqual(got, written, job);
  }
});

test('adding jobs at a chosen place touches no existing item', () => {
  const { core, S } = sheetCompany();
  assert.equal(core.addJobs('ws', ['b1', 'a6', 'a1'], 1), 2);
  assert.deepEqual(itemPatches(S).map(([, j, p]) => [j, p]), [['b1', 2], ['a6', 3]]);
  assert.equal(S.ver > 0 && S.outbox.length, 2);
  assert.deepEqual(core.sheetInsertAt(['a1', 'a5', 'a9'], 'missing-job'), 3);
});

test('worksheet names', () => {
  const { core } = company([rec('worksheet', 'w1', { name: 'Monday' }), rec('worksheet', 'w2', { name: 'Monday (2)' })]);
  assert.equal(core.uniqueWorksheetName('Tuesday'), 'Tuesday');
  assert.equal(core.uniqueWorksheetName('Monday'), 'Monday (3)');
  assert.equal(core.ensureWorksheet('Monday'), 'w1');
  const made = core.ensureWorksheet('Friday');
  assert.equal(core.get('worksheet', made).data.name, 'Friday');
  assert.equal(core.ensureWorksheet('Friday'), made);
});

test('removing: an unsent creation cancels out, anything the server may have gets a delete', () => {
  const { core, S, timers, dev } = company([rec('customer', 'c-old', { name: 'Old' })]);

  const fresh = core.upsert('customer', 'c-new', { name: 'New' });
  core.upsert('customer', fresh, { company_name: 'New Ltd' });
  const timersBefore = timers.pending().length;
  core.remove('customer', fresh);
  assert.deepEqual(S.outbox, [], 'nothing left to send');
  assert.equal(core.get('customer', fresh), null);
  assert.equal(dev.storage.getItem(outboxKey(S.session)), null, 'the settings copy is emptied too');
  assert.equal(timers.pending().length, timersBefore, 'no sync asked for');

  core.remove('customer', 'c-old');
  assert.equal(S.outbox.at(-1).op.op, 'delete');
  assert.equal(core.get('customer', 'c-old'), null, 'hidden at once');

  // accepted but not yet confirmed, or in a push awaiting its answer
  for (const where of ['acked', 'sending']) {
    const { core: c2, S: S2 } = company([]);
    c2.upsert('customer', 'c-x', { name: 'X' });
    if (where === 'acked') S2.acked = S2.outbox.splice(0).map((e) => ({ ...e, a: 1 }));
    else S2.sending = new Set(S2.outbox);
    c2.remove('customer', 'c-x');
    assert.equal(S2.outbox.at(-1).op.op, 'delete', where);
    assert.equal(c2.get('customer', 'c-x'), null, where);
  }
});

test('a queued change is written to the settings copy before the action returns', () => {
  const { core, S, dev } = company([]);
  const id = core.tick('ws1', 'j1', 'skip');
  const copy = JSON.parse(dev.storage.getItem(outboxKey(S.session)));
  assert.equal(copy.length, 1);
  assert.equal(copy[0].op.uuid, id);
  assert.equal(copy[0].op.patch.entry_date, core.todayISO());
  assert.ok(!('new_next' in copy[0].op.patch));
});

test('ticking many jobs queues one tick each in one change of the model', () => {
  const { core, S } = company([]);
  const heard = [];
  core.on((e) => heard.push(e));
  const verBefore = S.ver;
  const ids = core.tickAll('ws1', ['j1', 'j2', 'j3'], 'complete', { date: '2025-03-04' });
  assert.equal(ids.length, 3);
  assert.deepEqual(S.outbox.map((e) => [e.op.uuid, e.op.patch.job, e.op.patch.entry_date]),
    ids.map((id, i) => [id, `j${i + 1}`, '2025-03-04']));
  assert.ok(S.outbox.every((e) => e.op.patch.kind === 'complete' && e.op.patch.worksheet === 'ws1'));
  assert.equal(S.ver, verBefore + 1, 'the model moves once');
  assert.deepEqual(heard, ['change']);
  assert.deepEqual(core.tickAll('ws1', [], 'complete'), []);
  assert.deepEqual(heard, ['change'], 'nothing to tick changes nothing');
});

test('payments are stored negative and rounded; adjustments keep their sign', () => {
  const { core, S } = company([]);
  const cases = [
    // action, arguments, amount_pence stored, optional fields present
    ['pay', ['c1', 'j1', 1250, 'pm1', '2025-03-01'], -1250, { job: 'j1', payment_method: 'pm1' }],
    ['pay', ['c1', null, -1250], -1250, {}],
    ['pay', ['c1', null, 12.5], -13, {}],
    ['pay', ['c1', null, -12.5], -12, {}], // halves toward positive, then made negative
    ['adjust', ['c1', null, -300.5, 'goodwill'], -300, { details: 'goodwill' }],
    ['adjust', ['c1', 'j1', 300.5], 301, { job: 'j1' }],
  ];
  for (const [action, args, amount, extra] of cases) {
    core[action](...args);
    const p = S.outbox.at(-1).op.patch;
    assert.equal(p.amount_pence, amount, `${action} ${args}`);
    assert.equal(p.kind, action === 'pay' ? 'payment' : 'adjustment');
    assert.equal(p.entry_date, args[4] ?? core.todayISO());
    const { kind, customer, entry_date, amount_pence, ...rest } = p;
    assert.deepEqual(rest, extra, `${action} ${args}`);
  }
});

test('payment methods in listing order and how a customer last paid', () => {
  const { core } = company(
    [
      rec('payment_method', 'pm-cash', { name: 'cash', sort_order: 2 }),
      rec('payment_method', 'pm-bank', { name: 'Bank', sort_order: 2 }),
      rec('payment_method', 'pm-gc', { name: 'GoCardless DD', sort_order: 1 }),
      rec('payment_method', 'pm-none', { name: 'Cheque' }),
      rec('event', 'e1', { kind: 'payment', customer: 'c1', entry_date: '2025-01-10', amount_pence: -100, payment_method: 'pm-bank' }),
    ],
    { ledger: { last_method: { c1: ['2025-02-01', 'pm-gc'], c2: ['2025-02-01', 'pm-gc'] } } },
  );
  assert.deepEqual(core.payMethods().map((p) => p.uuid), ['pm-none', 'pm-gc', 'pm-bank', 'pm-cash']);
  assert.equal(core.lastMethod('c1'), 'pm-gc', 'the carried-over method is newer than the event');
  assert.equal(core.lastMethod('c3'), null);
  core.pay('c1', null, 500, null, '2025-02-01'); // names no method
  assert.equal(core.lastMethod('c1'), 'pm-gc');
  core.pay('c1', null, 500, 'pm-cash', '2025-02-01'); // same date: the later record wins
  assert.equal(core.lastMethod('c1'), 'pm-cash');
  core.pay('c2', null, 500, 'pm-bank', '2025-03-01');
  assert.equal(core.lastMethod('c2'), 'pm-bank');
  assert.deepEqual([core.isGoCardless('pm-gc'), core.isGoCardless('pm-bank'), core.isGoCardless('nope')], [true, false, false]);
});

test('several patches queue in order as one change: one model version, one sync asked for', () => {
  const { core, S, timers } = company([rec('job', 'j1', { round_order: 2 }), rec('job', 'j2', { round_order: 1 })]);
  const ver = S.ver;
  core.upsertMany([
    ['job', 'j1', { round_order: 1 }],
    ['job', 'j2', { round_order: 2 }],
  ]);
  assert.deepEqual(S.outbox.map((e) => [e.op.uuid, e.op.patch]), [['j1', { round_order: 1 }], ['j2', { round_order: 2 }]]);
  assert.equal(S.ver, ver + 1);
  assert.equal(timers.pending().length, 1);
  assert.equal(core.get('job', 'j2').data.round_order, 2);
  core.upsertMany([]);
  assert.equal(S.ver, ver + 1, 'nothing to queue changes nothing');
});
