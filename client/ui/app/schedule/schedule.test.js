import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { ADMIN, WORKER, company, rec } from '../../../data/bl/tests/records.js';
import { UI } from '../frame/state.js';
import { dueGroups } from './due/groups.js';
import { currentSheets, tabCount, doneCount, outstanding, visibleSheets } from './sheets.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

const MONDAY = '2026-03-09';
const job = (id, round, order, next, extra = {}) =>
  rec('job', id, { customer: 'c1', round, round_order: order, next_due: next, status: 'Active', price_pence: 1000, ...extra });

function dueCompany() {
  return company([
    rec('customer', 'c1', { name: 'Ann' }),
    rec('round', 'north', { name: 'North' }),
    rec('round', 'south', { name: 'South' }),
    rec('round', 'a10', { name: 'Area 10' }),
    rec('round', 'a9', { name: 'Area 9' }),
    rec('round', 'east', { name: 'East' }),
    // North: two overdue and three due next week, listed out of round order
    job('n5', 'north', 5, '2026-03-17'),
    job('n1', 'north', 1, '2026-03-02'),
    job('n3', 'north', 3, '2026-03-16'),
    job('n2', 'north', 2, '2026-03-05'),
    job('n4', 'north', 4, '2026-03-18'),
    job('nx', 'north', undefined, '2026-03-20'),
    // South: only later jobs, and one never due (a one-off not done yet, no date)
    job('s1', 'south', 1, '2026-05-01'),
    job('s2', 'south', 2, '2026-06-01'),
    job('s3', 'south', 3, null, { is_oneoff: true }),
    // Two groups on the same date sort by name with numbers as numbers
    job('t10', 'a10', 1, '2026-03-12'),
    job('t9', 'a9', 1, '2026-03-12'),
    // East: no dates at all, after the dated "later" groups
    job('e1', 'east', 1, null),
    // left off the list: on a worksheet, not active, a finished one-off
    job('on', 'north', 9, '2026-03-01'),
    job('held', 'north', 9, '2026-03-01', { status: 'On Hold' }),
    job('done1', 'north', 9, null, { is_oneoff: true }),
    rec('event', 'ev1', { kind: 'complete', job: 'done1', customer: 'c1', entry_date: '2026-03-01' }),
    rec('worksheet', 'w1', { name: 'North' }),
    rec('worksheet_item', 'i1', { worksheet: 'w1', job: 'on', position: 1 }),
    // jobs without an area
    job('z1', undefined, 1, '2026-03-13'),
  ]);
}

test('the due list groups jobs by area, tiers them and orders the groups', () => {
  globalThis.BL = dueCompany().core;
  const groups = dueGroups(MONDAY);
  const view = groups.map((g) => [g.name, g.cls, g.iso, g.jobs.map((j) => j.uuid).join(','), g.due.map((j) => j.uuid).join(',')]);
  assert.deepEqual(view, [
    ['North', 'over', '2026-03-02', 'n1,n2,n3,n4,n5,nx', 'n1,n2'],
    ['Area 9', 'week', '2026-03-12', 't9', 't9'],
    ['Area 10', 'week', '2026-03-12', 't10', 't10'],
    ['No area', 'week', '2026-03-13', 'z1', 'z1'],
    ['South', 'later', '2026-05-01', 's1,s2,s3', 's1,s2'],
    ['East', 'later', '', 'e1', ''],
  ]);
});

test('once the due jobs are on a worksheet the next tier becomes due, without duplicates', () => {
  const { core } = dueCompany();
  globalThis.BL = core;
  const north = () => dueGroups(MONDAY).find((g) => g.name === 'North');
  const ws = core.ensureWorksheet('North');
  assert.equal(ws, 'w1');
  assert.equal(core.addJobs(ws, north().due.map((j) => j.uuid)), 2);
  assert.deepEqual(north().due.map((j) => j.uuid), ['n3', 'n4', 'n5', 'nx']);
  assert.equal(core.addJobs(ws, ['n1', 'n3']), 1);
  assert.deepEqual(core.worksheets()[0].jobs, ['n1', 'n2', 'n3', 'on']);
});

const SHEETS = ['w1', 'w2', 'w3', 'w4', 'w5'];
function sheetsCompany(session, held = SHEETS) {
  const recs = [rec('customer', 'c1', { name: 'Ann' })];
  held.forEach((w, i) => {
    recs.push(rec('worksheet', w, { name: `Sheet ${5 - i}`, position: i }));
    recs.push(rec('job', `j${w}`, { customer: 'c1', status: 'Active' }));
    recs.push(rec('worksheet_item', `i${w}`, { worksheet: w, job: `j${w}`, position: 1 }));
  });
  for (const w of ['w2', 'w4']) if (held.includes(w)) recs.push(rec('worksheet_user', `u${w}`, { worksheet: w, user: WORKER.user_id }));
  if (held.includes('w5')) recs.push(rec('worksheet_user', 'uw5', { worksheet: 'w5', user: 'u-other' }));
  return company(recs, { session });
}

test('an admin sees every worksheet through the Show filter; a worker sees what was sent', () => {
  const cases = [
    [ADMIN, SHEETS, 'all', SHEETS],
    [ADMIN, SHEETS, 'none', ['w1', 'w3']],
    [ADMIN, SHEETS, WORKER.user_id, ['w2', 'w4']],
    [ADMIN, SHEETS, 'u-gone', []],
    [WORKER, ['w2', 'w4'], 'none', ['w2', 'w4']],
  ];
  for (const [session, held, filter, want] of cases) {
    globalThis.BL = sheetsCompany(session, held).core;
    UI.wsFilter = filter;
    assert.deepEqual(visibleSheets().map((w) => w.uuid), want, `${session.role} ${filter}`);
  }
  UI.wsFilter = 'all';
});

test('the open worksheet is chosen only once data is ready and no sync runs', () => {
  const { core, S } = sheetsCompany(WORKER, ['w2', 'w4']);
  globalThis.BL = core;
  const cases = [
    // lastSync, syncing, UI.ws before, UI.ws after
    [null, false, null, null],
    [null, false, 'w1', null],
    [null, false, 'w4', 'w4'],
    [1, true, null, null],
    [1, true, 'gone', null],
    [1, false, null, 'w2'],
    [1, false, 'gone', 'w2'],
    [1, false, 'w4', 'w4'],
  ];
  for (const [lastSync, syncing, before, after] of cases) {
    Object.assign(S, { lastSync, syncing });
    UI.ws = before;
    assert.deepEqual(currentSheets().map((w) => w.uuid), ['w2', 'w4']);
    assert.equal(UI.ws, after, JSON.stringify({ lastSync, syncing, before }));
  }
});

test('tab counts, progress and the outstanding line count the work date', () => {
  const DAY = '2026-03-09';
  const recs = [rec('customer', 'c1', { name: 'Ann' }), rec('worksheet', 'w', { name: 'W' })];
  for (const j of ['a', 'b', 'c']) {
    recs.push(rec('job', j, { customer: 'c1', status: 'Active' }));
    recs.push(rec('worksheet_item', `i${j}`, { worksheet: 'w', job: j, position: 1 }));
  }
  recs.push(rec('event', 'done', { kind: 'complete', job: 'a', entry_date: DAY }));
  recs.push(rec('event', 'skip', { kind: 'skip', job: 'b', entry_date: DAY }));
  // ticked on an earlier day and never signed off: counts for an admin only
  recs.push(rec('event', 'old', { kind: 'complete', job: 'c', entry_date: '2026-03-02' }));
  globalThis.BL = company(recs).core;
  const [w] = BL.worksheets();
  assert.deepEqual(tabCount(w, DAY, true), { done: 3, n: 3 });
  assert.deepEqual(tabCount(w, DAY, false), { done: 2, n: 3 });
  assert.equal(doneCount(w, DAY), 1);
  assert.equal(outstanding([w], DAY), 1);
});
