import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { company, rec } from '../../../data/bl/tests/records.js';
import { leavesCell, priceChange, priceKeyEnds } from './dayprice.js';
import { collected, doneJobs } from './eod.js';
import { eodNoMethod, finishMessage } from './finish.js';
import { handinQuestion } from './handin.js';
import { clearPlan, markAllMessage, markAllPlan } from './markall.js';
import { chosenNext } from './tick.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

const DAY = '2026-03-09';

test('a typed day price writes the day price, or the usual price too, or nothing', () => {
  const dayOnly = (n) => ({ day_price_pence: n, day_price_date: DAY });
  const both = (n) => ({ price_pence: n, day_price_pence: n, day_price_date: DAY });
  const bad = { toast: 'Enter a price such as 12.50' };
  const cases = [
    // text, old price, "Change Price?", what is written
    ['15.00', 1200, false, { patch: dayOnly(1500), toast: 'Price for this day only: £15.00' }],
    ['0', 1200, false, { patch: dayOnly(0), toast: 'Price for this day only: £0.00' }],
    ['12.00', 1200, false, {}],
    ['12', 1200, true, { patch: both(1200), toast: 'Job price changed to £12.00' }],
    ['9.5', 1200, true, { patch: both(950), toast: 'Job price changed to £9.50' }],
    ['', 1200, false, bad],
    ['  ', 1200, true, bad],
    ['twelve', 1200, false, bad],
    ['-1', 1200, false, bad],
  ];
  for (const [text, old, changeAll, want] of cases) {
    assert.deepEqual(priceChange(text, old, changeAll, DAY), want, `${text} ${changeAll}`);
  }
});

test('Enter saves, Escape cancels, and only leaving the cell ends the edit', () => {
  assert.deepEqual([priceKeyEnds.Enter, priceKeyEnds.Escape, priceKeyEnds.Tab, priceKeyEnds.a], ['save', 'cancel', undefined, undefined]);
  const checkbox = {};
  const cell = { contains: (el) => el === checkbox };
  assert.equal(leavesCell(cell, checkbox), false, 'onto the checkbox');
  assert.equal(leavesCell(cell, {}), true, 'onto another control');
  assert.equal(leavesCell(cell, null), true, 'out of the page');
});

test('a chosen next date goes with a not-done tick only when it is a real choice', () => {
  const cases = [
    ['2026-04-20', '2026-04-06', '2026-04-20'],
    ['2026-04-06', '2026-04-06', null],
    ['', '2026-04-06', null],
    [DAY, '2026-04-06', null],
    ['2026-03-01', '2026-04-06', null],
    ['2026-03-10', '', '2026-03-10'],
  ];
  for (const [chosen, proposal, want] of cases) assert.equal(chosenNext(chosen, proposal, DAY), want, chosen);
});

// A worksheet of four jobs: one done today, one not done today, one done on an
// earlier day and signed off, one not ticked.
function sheet(extra = []) {
  const jobs = ['j1', 'j2', 'j3', 'j4'];
  const made = company([
    rec('customer', 'c1', { name: 'Ann' }),
    rec('customer', 'c2', { name: 'Bob' }),
    rec('payment_method', 'cash', { name: 'Cash' }),
    ...jobs.map((j, i) => rec('job', j, { customer: i % 2 ? 'c2' : 'c1', price_pence: 1000, frequency_weeks: 4, status: 'Active' })),
    rec('worksheet', 'w1', { name: 'Monday' }),
    ...jobs.map((j, i) => rec('worksheet_item', `i${i}`, { worksheet: 'w1', job: j, position: i + 1 })),
    rec('event', 't1', { kind: 'complete', job: 'j1', customer: 'c1', worksheet: 'w1', entry_date: DAY, amount_pence: 1000 }),
    rec('event', 't2', { kind: 'skip', job: 'j2', customer: 'c2', worksheet: 'w1', entry_date: DAY, amount_pence: 0 }),
    rec('event', 't3', { kind: 'complete', job: 'j3', customer: 'c1', worksheet: 'w1', entry_date: '2026-03-02', amount_pence: 1000, signoff: 's1' }),
    ...extra,
  ]);
  globalThis.BL = made.core;
  return { core: made.core, w: made.core.worksheets()[0] };
}

test('Mark all done ticks only the jobs with no tick that counts, and says so', () => {
  const { core, w } = sheet();
  assert.deepEqual(markAllPlan(w, DAY), { toTick: ['j3', 'j4'], kept: 1 }, 'a tick signed off on another day no longer counts');
  core.tickAll('w1', ['j3', 'j4'], 'complete', { date: DAY });
  assert.deepEqual(markAllPlan(w, DAY), { toTick: [], kept: 1 });
  assert.equal(doneJobs(core.worksheets()[0], DAY), 3);
  const cases = [
    [0, 0, 'Every job is already ticked'],
    [2, 1, '2 marked done — 1 left as not done'],
    [0, 1, '0 marked done — 1 left as not done'],
    [1, 0, '1 job marked done'],
    [3, 0, '3 jobs marked done'],
  ];
  for (const [n, kept, want] of cases) assert.equal(markAllMessage(n, kept), want);
});

test('Clear done for this date takes only that date’s done ticks that are not signed off', () => {
  const { w } = sheet();
  const ids = ({ clear, signed }) => [clear.map((t) => t.uuid), signed.map((t) => t.uuid)];
  assert.deepEqual(ids(clearPlan(w, DAY)), [['t1'], []]);
  assert.deepEqual(ids(clearPlan(w, '2026-03-02')), [[], ['t3']]);
  assert.deepEqual(ids(clearPlan(w, '2026-03-03')), [[], []]);
});

test('the day’s takings and the payments with no method on the worksheet', () => {
  const pay = (id, job, customer, pence, method, date = DAY) =>
    rec('event', id, { kind: 'payment', job, customer, entry_date: date, amount_pence: pence, ...(method ? { payment_method: method } : {}) });
  const { w } = sheet([
    pay('p1', 'j1', 'c1', -1000, 'cash'),
    pay('p2', 'j2', 'c2', -550, null),
    pay('p3', 'j4', 'c2', -200, 'gone'),
    pay('p4', 'j1', 'c1', -999, 'cash', '2026-03-08'),
    pay('p5', null, 'c1', -777, null),
  ]);
  assert.equal(collected(w, DAY), 1750);
  assert.deepEqual(eodNoMethod(w, DAY).map((e) => e.uuid).sort(), ['p2', 'p3']);
});

test('the finish toast follows the server’s answer', () => {
  assert.equal(finishMessage({ events: 3, jobs_updated: 3, removed_from_worksheet: 2 }), 'End of Day saved — 3 jobs updated, 2 taken off the worksheet');
  assert.equal(finishMessage({ events: 1, jobs_updated: 1 }), 'End of Day saved — 1 job updated, 0 taken off the worksheet');
  assert.equal(finishMessage({ events: 0 }), 'End of Day saved — nothing had been ticked');
  assert.equal(finishMessage(null), 'End of Day saved — nothing had been ticked');
});

test('handing in names how many jobs are not ticked', () => {
  const ask = 'Hand “Monday” to your admin for checking? You can take it back if you need to change something.';
  const cases = [
    [0, ask],
    [1, `1 job on it is not ticked yet. ${ask}`],
    [4, `4 jobs on it are not ticked yet. ${ask}`],
  ];
  for (const [n, want] of cases) assert.equal(handinQuestion('Monday', n), want, String(n));
});
