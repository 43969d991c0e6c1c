import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { company, rec } from '../../../data/bl/tests/records.js';
import { UI } from '../frame/state.js';
import { areaOrder, moveBefore, reorderSheets, setSheetOrder, sortSheets } from './order.js';
import { pendingTicksOn, pendingWarn } from './pending.js';
import { visibleSheets } from './sheets.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

// The patches queued since `mark`, as [entity, id, patch].
const queued = (core, mark) => core.S.outbox.slice(mark).map((e) => [e.op.entity, e.op.uuid, e.op.patch ?? e.op.op]);

// One worksheet "w" with jobs j1..j5 at positions 1..5.
function fiveRows() {
  const recs = [rec('customer', 'c1', { name: 'Ann' }), rec('worksheet', 'w', { name: 'W', position: 0 })];
  for (let k = 1; k <= 5; k += 1) {
    recs.push(rec('job', `j${k}`, { customer: 'c1', status: 'Active' }));
    recs.push(rec('worksheet_item', `i${k}`, { worksheet: 'w', job: `j${k}`, position: k }));
  }
  return company(recs).core;
}

test('setSheetOrder writes only the items whose place changed, and none of a job gone from the sheet', () => {
  const item = (k, position) => ['worksheet_item', `i${k}`, { worksheet: 'w', job: `j${k}`, position }];
  const cases = [
    ['third to the top', ['j3', 'j1', 'j2', 'j4', 'j5'], [item(3, 1), item(1, 2), item(2, 3)]],
    ['in place', ['j1', 'j2', 'j3', 'j4', 'j5'], []],
    ['first to the end', ['j2', 'j3', 'j4', 'j5', 'j1'], [item(2, 1), item(3, 2), item(4, 3), item(5, 4), item(1, 5)]],
    ['a swap of two', ['j2', 'j1', 'j3', 'j4', 'j5'], [item(2, 1), item(1, 2)]],
    ['a job not on it is left out', ['j5', 'jx', 'j1', 'j2', 'j3', 'j4'], [item(5, 1), item(1, 2), item(2, 3), item(3, 4), item(4, 5)]],
  ];
  for (const [name, order, want] of cases) {
    globalThis.BL = fiveRows();
    const mark = BL.S.outbox.length;
    assert.equal(setSheetOrder('w', order), want.length, name);
    assert.deepEqual(queued(BL, mark), want, name);
  }
  globalThis.BL = fiveRows();
  assert.equal(setSheetOrder('gone', ['j1']), 0, 'a worksheet that has gone writes nothing');
});

// Six worksheets s1..s6 at positions 0..5; s1, s3 and s5 held by "u1".
function sixSheets() {
  const recs = [];
  for (let k = 1; k <= 6; k += 1) {
    recs.push(rec('worksheet', `s${k}`, { name: `Sheet ${k}`, position: k - 1 }));
    if (k % 2) recs.push(rec('worksheet_user', `h${k}`, { worksheet: `s${k}`, user: 'u1' }));
  }
  return company(recs).core;
}

test('reorderSheets keeps hidden worksheets in their slots and writes only moved positions', () => {
  const place = (k, position) => ['worksheet', `s${k}`, { position }];
  const cases = [
    // Show, the listed ids in their new order, the full order after, the writes
    ['u1', ['s5', 's1', 's3'], 's5 s2 s1 s4 s3 s6', [place(5, 0), place(1, 2), place(3, 4)]],
    ['u1', ['s1', 's3', 's5'], 's1 s2 s3 s4 s5 s6', []],
    ['all', ['s2', 's1', 's3', 's4', 's5', 's6'], 's2 s1 s3 s4 s5 s6', [place(2, 0), place(1, 1)]],
    // a worksheet deleted meanwhile on another device is never written
    ['u1', ['s5', 'gone', 's1', 's3'], 's5 s2 s1 s4 s3 s6', [place(5, 0), place(1, 2), place(3, 4)]],
  ];
  for (const [show, listed, want, writes] of cases) {
    globalThis.BL = sixSheets();
    UI.wsFilter = show;
    const mark = BL.S.outbox.length;
    assert.equal(reorderSheets(listed), writes.length, `${show} ${listed}`);
    assert.deepEqual(queued(BL, mark), writes, `${show} ${listed}`);
    assert.equal(BL.worksheets().map((w) => w.uuid).join(' '), want);
  }
  UI.wsFilter = 'u1';
  globalThis.BL = sixSheets();
  assert.deepEqual(visibleSheets().map((w) => w.uuid), ['s1', 's3', 's5']);
  // dragging 5 before 1 among the listed ones, as the drop does it
  reorderSheets(moveBefore(['s1', 's3', 's5'], 's5', 's1'));
  assert.equal(BL.worksheets().map((w) => w.uuid).join(' '), 's5 s2 s1 s4 s3 s6');
  UI.wsFilter = 'all';
});

test('moveBefore moves only the dragged id, and to the end when its neighbour has gone', () => {
  const cases = [
    [['a', 'b', 'c'], 'c', 'a', 'c a b'],
    [['a', 'b', 'c'], 'a', null, 'b c a'],
    [['a', 'b', 'c'], 'b', 'gone', 'a c b'],
    [['a', 'b', 'c'], 'b', 'c', 'a b c'],
  ];
  for (const [ids, moved, before, want] of cases) assert.equal(moveBefore(ids, moved, before).join(' '), want);
});

test('Sort A–Z orders every worksheet with numbers as numbers and writes only those out of place', () => {
  const recs = [
    rec('worksheet', 'r10', { name: 'Round 10', position: 0 }),
    rec('worksheet', 'r2', { name: 'Round 2', position: 1 }),
    rec('worksheet', 'a', { name: 'Aberdour', position: 2 }),
    rec('worksheet', 'z', { name: 'Zeta' }),
  ];
  globalThis.BL = company(recs).core;
  sortSheets();
  assert.deepEqual(BL.worksheets().map((w) => w.name), ['Aberdour', 'Round 2', 'Round 10', 'Zeta']);
  const mark = BL.S.outbox.length;
  assert.equal(sortSheets(), 0, 'already in order: nothing written');
  assert.equal(BL.S.outbox.length, mark);
});

test('"Reset to area order" follows the areas’ own order, then the round order', () => {
  const job = (id, round, order) => rec('job', id, { customer: 'c1', round, round_order: order });
  globalThis.BL = company([
    rec('round', 'north', { name: 'North', sort_order: 2 }),
    rec('round', 'south', { name: 'South', sort_order: 1 }),
    rec('round', 'east', { name: 'East' }),
    job('n2', 'north', 2),
    job('n1', 'north', 1),
    job('s-', 'south', undefined),
    job('s3', 'south', 3),
    job('e1', 'east', 1),
    job('none', undefined, 4),
    job('lost', 'deleted-area', 1),
  ]).core;
  const sorted = areaOrder(['e1', 'n2', 's-', 'n1', 'lost', 's3', 'none']);
  assert.deepEqual(sorted, ['lost', 'none', 's3', 's-', 'n1', 'n2', 'e1']);
});

test('pending ticks are counted by the worksheet each tick names, so Clear leaves them counted', () => {
  const recs = [rec('customer', 'c1', { name: 'Ann' }), rec('worksheet', 'w', { name: 'W' }), rec('worksheet', 'v', { name: 'V' })];
  for (const j of ['a', 'b', 'c']) {
    recs.push(rec('job', j, { customer: 'c1', status: 'Active' }));
    recs.push(rec('worksheet_item', `i${j}`, { worksheet: 'w', job: j, position: 1 }));
  }
  recs.push(rec('event', 't1', { kind: 'complete', job: 'a', worksheet: 'w', entry_date: '2026-03-09' }));
  recs.push(rec('event', 't2', { kind: 'skip', job: 'b', worksheet: 'w', entry_date: '2026-03-09' }));
  recs.push(rec('event', 't3', { kind: 'complete', job: 'c', worksheet: 'w', entry_date: '2026-03-02', signoff: 's1' }));
  recs.push(rec('event', 'p1', { kind: 'payment', job: 'a', customer: 'c1', entry_date: '2026-03-09', amount_pence: -100 }));
  // the same job ticked on another worksheet counts there
  recs.push(rec('event', 't4', { kind: 'complete', job: 'c', worksheet: 'v', entry_date: '2026-03-09' }));
  globalThis.BL = company(recs).core;
  assert.equal(pendingTicksOn('w'), 2);
  assert.equal(pendingTicksOn('v'), 1);
  for (const j of ['a', 'b', 'c']) BL.removeJob('w', j);
  assert.deepEqual(BL.worksheets().find((w) => w.uuid === 'w').jobs, []);
  assert.equal(pendingTicksOn('w'), 2, 'still waiting for sign-off after Clear');
  const warnings = [
    [0, ''],
    [1, ' 1 tick is still waiting for sign-off: sign the worksheet off first, otherwise its due date change stays provisional.'],
    [2, ' 2 ticks are still waiting for sign-off: sign the worksheet off first, otherwise their due date change stays provisional.'],
  ];
  for (const [n, want] of warnings) assert.equal(pendingWarn(n), want);
});
