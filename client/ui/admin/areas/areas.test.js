import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { page } from '../../forms/tests/page.js';
import '../../forms/index.js';
import { areaListing } from './listing.js';
import { nameProblem } from '../shared/namedialog.js';
import { chooseOpen, currentRound, remember, setOpen } from './open.js';
import { dropChanges, moveChanges } from './order.js';
import { businessValue, fourWeekly, freqBreakdown } from './values.js';

class Storage extends Map {
  getItem(k) {
    return this.has(k) ? this.get(k) : null;
  }
  setItem(k, v) {
    this.set(k, String(v));
  }
}
globalThis.localStorage = new Storage();
globalThis.UI = {};

test('value per four weeks and frequency groups, with the worked values', () => {
  page([]);
  const jobs = [
    { frequency_weeks: 1, price_pence: 1000 },
    { frequency_weeks: 6, price_pence: 3000 },
    { is_oneoff: true, frequency_weeks: 4, price_pence: 5000 },
    { frequency_weeks: 0, price_pence: 700 },
    { frequency_weeks: 3, price_pence: 1000 },
    { frequency_weeks: 1, price_pence: 500 },
    { frequency_weeks: 6 },
  ];
  assert.equal(fourWeekly(jobs.slice(0, 1)), 4000, 'a weekly job at 10.00 adds 40.00');
  assert.equal(fourWeekly(jobs.slice(1, 2)), 2000, 'a 6-weekly job at 30.00 adds 20.00');
  assert.equal(fourWeekly(jobs.slice(2, 4)), 0, 'one-off jobs and jobs with no weeks add nothing');
  assert.equal(fourWeekly(jobs.slice(4, 5)), 4000 / 3, 'a fraction, rounded by the caller');
  assert.deepEqual(freqBreakdown(jobs), [
    { label: 'No frequency', count: 1, value: 700 },
    { label: 'Weekly', count: 2, value: 1500 },
    { label: '3-weekly', count: 1, value: 1000 },
    { label: '6-weekly', count: 2, value: 3000 },
    { label: 'One-off', count: 1, value: 5000 },
  ]);
  assert.deepEqual(freqBreakdown([]), []);
});

test('the business-wide value splits off an area named exactly "Commercial"', () => {
  page([rec('round', 'rc', { name: 'Commercial' }), rec('round', 'rn', { name: 'commercial estates' })]);
  const jobs = [
    { round: 'rc', frequency_weeks: 3, price_pence: 1000 },
    { round: 'rn', frequency_weeks: 3, price_pence: 1000 },
    { frequency_weeks: 1, price_pence: 250 },
  ];
  assert.deepEqual(businessValue(jobs), { split: true, residential: 1333 + 1000, commercial: 1333, total: 3666 });
  page([rec('round', 'rn', { name: 'commercial estates' })]);
  assert.deepEqual(businessValue(jobs), { split: false, residential: 3667, commercial: 0, total: 3667 });
});

const job = (uuid, status, round_order) => ({ uuid, data: { status, round_order } });

test('moving among shown jobs keeps the places of hidden ones and patches only changed numbers', () => {
  const [a, hidden, b, c] = [job('a', 'Active', 1), job('h', 'InActive', 2), job('b', 'Active', 3), job('c', 'Active', 4)];
  const full = [a, hidden, b, c];
  const shown = [a, b, c];
  assert.deepEqual(moveChanges(full, shown, 'a', 1), [['job', 'b', { round_order: 1 }], ['job', 'a', { round_order: 3 }]]);
  assert.deepEqual(moveChanges(full, shown, 'a', -1), [], 'nothing above the first');
  assert.deepEqual(moveChanges(full, shown, 'c', 1), [], 'nothing below the last');
  const unnumbered = [job('x'), job('y'), job('z')];
  assert.deepEqual(
    moveChanges(unnumbered, unnumbered, 'z', -1).map(([, id, p]) => [id, p.round_order]),
    [['x', 1], ['z', 2], ['y', 3]],
    'the first move numbers every job',
  );
  assert.deepEqual(dropChanges(full, shown, 0, 1), [], 'dropped where it was');
  assert.deepEqual(dropChanges(full, shown, 0, 0), [], 'dropped before itself');
  assert.deepEqual(dropChanges(full, shown, 0, 3).map(([, id, p]) => [id, p.round_order]), [['b', 1], ['c', 3], ['a', 4]]);
  assert.deepEqual(dropChanges(full, shown, 2, 0).map(([, id, p]) => [id, p.round_order]), [['c', 1], ['a', 3], ['b', 4]]);
});

test('choosing the open area', () => {
  page([]);
  const areas = [{ uuid: 'r1' }, { uuid: 'r2' }];
  const cases = [
    ['nothing remembered: the first area', null, areas, 0, 'r1'],
    ['a remembered area', 'r2', areas, 0, 'r2'],
    ['a remembered area removed elsewhere', 'gone', areas, 0, 'r1'],
    ['the no-area group remembered while jobs lack an area', '', areas, 2, ''],
    ['the no-area group remembered, every job has an area', '', areas, 0, 'r1'],
    ['no areas: the no-area group', 'r2', [], 3, ''],
  ];
  for (const [why, kept, list, noArea, want] of cases) {
    setOpen(undefined);
    globalThis.localStorage.clear();
    if (kept !== null) remember(kept);
    assert.equal(chooseOpen(list, noArea), want, why);
  }
  setOpen(undefined);
  remember('r2');
  chooseOpen([], 3);
  assert.equal(chooseOpen(areas, 3), 'r2', 'the remembered area applies once areas arrive');
  setOpen('r1');
  assert.equal(chooseOpen(areas, 0), 'r1', 'once decided, it stays');
  assert.equal(currentRound(), 'r1');
  setOpen(undefined);
  assert.equal(currentRound(), 'r2', 'before the screen decides, the remembered area');
  assert.deepEqual([...globalThis.localStorage.keys()], ['blsync.lastRound:t1:u-admin']);
});

test('the open area\'s jobs in round order under the status filter, and area names', () => {
  page([
    rec('round', 'r1', { name: 'North' }),
    rec('customer', 'c1', { name: 'Bea' }),
    rec('customer', 'c2', { name: 'Al' }),
    rec('job', 'j1', { customer: 'c1', round: 'r1', status: 'Active' }),
    rec('job', 'j2', { customer: 'c2', round: 'r1', status: 'Active' }),
    rec('job', 'j3', { customer: 'c1', round: 'r1', status: 'On Hold', round_order: 2 }),
    rec('job', 'j4', { customer: 'c1', round: 'r1', status: 'Active', round_order: 1 }),
    rec('job', 'j5', { customer: 'c1', round: 'gone', status: 'Active' }),
  ]);
  setOpen(undefined);
  const ids = (list) => list.map((j) => j.uuid).join(' ');
  const cases = [
    [undefined, 'j4 j2 j1'],
    ['Inactive', 'j3'],
    ['all', 'j4 j3 j2 j1'],
  ];
  for (const [filter, want] of cases) {
    UI.roundStatus = filter;
    const list = areaListing();
    assert.equal(list.open, 'r1');
    assert.equal(ids(list.full), 'j4 j3 j2 j1');
    assert.equal(ids(list.shown), want, filter);
  }
  assert.equal(areaListing().noArea, 1, 'a job whose area is gone has no area');
  const names = [
    ['', null, 'Enter a name.'],
    ['north', null, 'That name is already used.'],
    ['North', 'r1', ''],
    ['South', null, ''],
  ];
  for (const [name, self, want] of names) assert.equal(nameProblem('round', name, self), want, name);
});
