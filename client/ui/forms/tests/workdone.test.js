import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { servicesByName, waitingTick } from '../job/defaults.js';
import { dialogState, firstService, jobForService, workDoneChanges } from '../workdone/rules.js';
import { page } from './page.js';

const FOUR_WEEKLY = { customer: 'c1', service: 's1', frequency_weeks: 4, next_due: '2026-03-01', last_cleaned: '2026-01-10', price_pence: 1500, status: 'Active' };
const WINDOWS = rec('service', 's1', { name: 'Windows' });

// "Add job" on `job` (data, or none) with the price and date typed and the move box as given.
function addJob(job, { priceText = '15.00', date, move = false, service = WINDOWS } = {}) {
  const jobRec = job ? rec('job', 'j1', job) : null;
  return workDoneChanges({ customer: 'c1', job: jobRec, service, priceText, date, move });
}

test('work done moves the job on only when asked, only forward, and never back its last-done date', () => {
  page([]);
  const cases = [
    ['4-weekly, done 10 Feb, move ticked: next due 10 March', FOUR_WEEKLY, '2026-02-10', true, { next_due: '2026-03-10', last_cleaned: '2026-02-10' }],
    ['4-weekly, done 20 Jan, move ticked: 17 Feb is not later than 1 March', FOUR_WEEKLY, '2026-01-20', true, { last_cleaned: '2026-01-20' }],
    ['move box not ticked', FOUR_WEEKLY, '2026-02-10', false, { last_cleaned: '2026-02-10' }],
    ['done before the last-done date', FOUR_WEEKLY, '2026-01-05', true, null],
    ['done on the last-done date', FOUR_WEEKLY, '2026-01-10', false, null],
    ['a one-off job has no next date', { ...FOUR_WEEKLY, is_oneoff: true, next_due: undefined }, '2026-02-10', true, { last_cleaned: '2026-02-10' }],
    ['a job with no weeks has no next date', { ...FOUR_WEEKLY, frequency_weeks: undefined }, '2026-02-10', true, { last_cleaned: '2026-02-10' }],
    ['no next due and never done', { ...FOUR_WEEKLY, next_due: undefined, last_cleaned: undefined }, '2026-02-10', true, { next_due: '2026-03-10', last_cleaned: '2026-02-10' }],
  ];
  for (const [why, job, date, move, want] of cases) {
    const made = addJob(job, { date, move });
    assert.deepEqual(made.jobPatch, want, why);
    assert.deepEqual(made.entry, { customer: 'c1', entry_date: date, kind: 'charge', amount_pence: 1500, details: 'Windows', job: 'j1' }, why);
  }
});

test('work done for a customer with no job for the service is booked on the customer alone', () => {
  page([]);
  const made = addJob(null, { date: '2026-02-10', priceText: '0', service: rec('service', 's2', { name: '' }) });
  assert.deepEqual(made, { entry: { customer: 'c1', entry_date: '2026-02-10', kind: 'charge', amount_pence: 0, details: 'Work' }, jobPatch: null });
});

test('"Add job" refuses a missing or wrong price and a date that is not year-month-day', () => {
  page([]);
  const price = 'Enter the price as an amount, e.g. 12.50.';
  const date = 'Choose the date the work was done.';
  const cases = [
    ['', '2026-02-10', price],
    ['  ', '2026-02-10', price],
    ['abc', '2026-02-10', price],
    ['-1', '2026-02-10', price],
    ['12.50', '', date],
    ['12.50', '2026-2-10', date],
    ['abc', '', price],
  ];
  for (const [priceText, d, want] of cases) assert.deepEqual(addJob(FOUR_WEEKLY, { priceText, date: d }), { error: want }, `${priceText}/${d}`);
});

test('what the dialog shows: price, move box and its tick follow the job until the person chooses', () => {
  page([]);
  const job = rec('job', 'j1', FOUR_WEEKLY);
  const base = { job, waiting: false, date: '2026-03-01', priceTyped: false, moveTouched: false };
  const cases = [
    ['the job\'s price; due on the day done is ticked', base, { showMove: true, price: '15.00', moveTicked: true }],
    ['due after the day done is not ticked', { ...base, date: '2026-02-28' }, { showMove: true, price: '15.00', moveTicked: false }],
    ['no next due is ticked', { ...base, job: rec('job', 'j2', { service: 's1' }) }, { showMove: true, price: '', moveTicked: true }],
    ['a typed price is kept across a change of service', { ...base, priceTyped: true }, { showMove: true, price: undefined, moveTicked: true }],
    ['the person\'s own tick is kept', { ...base, moveTouched: true }, { showMove: true, price: '15.00', moveTicked: undefined }],
    ['a tick waiting for sign-off hides the move box', { ...base, waiting: true }, { showMove: false, price: '15.00', moveTicked: true }],
    ['no job: no move box, the price stays', { ...base, job: null }, { showMove: false, price: undefined, moveTicked: undefined }],
  ];
  for (const [why, input, want] of cases) assert.deepEqual(dialogState(input), want, why);
});

test('the job for a service and the service chosen at first', () => {
  page([
    rec('service', 'sb', { name: 'Gutters' }),
    rec('service', 'sa', { name: 'Windows', is_default: true }),
    rec('service', 'sc', { name: 'Conservatory' }),
    rec('job', 'j1', { customer: 'c1', service: 'sa', status: 'On Hold' }),
    rec('job', 'j2', { customer: 'c1', service: 'sa', status: 'Active' }),
    rec('job', 'j3', { customer: 'c1', service: 'sb', status: 'InActive' }),
    rec('event', 'e1', { kind: 'complete', job: 'j3', entry_date: '2026-02-10' }),
  ]);
  const jobs = BL.custIdx().job.get('c1');
  assert.deepEqual(['sa', 'sb', 'sc'].map((s) => jobForService(jobs, s)?.uuid ?? null), ['j2', 'j3', null]);
  const services = servicesByName();
  assert.deepEqual(services.map((s) => s.data.name), ['Conservatory', 'Gutters', 'Windows']);
  const cases = [
    ['the primary job\'s service', jobs[2], 'sb'],
    ['no primary job: the default', null, 'sa'],
    ['a primary job with no service: the default', rec('job', 'jx', {}), 'sa'],
    ['a service gone: the default', rec('job', 'jy', { service: 'gone' }), 'sa'],
  ];
  for (const [why, primary, want] of cases) assert.equal(firstService(primary, services), want, why);
  assert.equal(firstService(null, services.filter((s) => !s.data.is_default)), 'sc', 'no default: the first by name');
  assert.deepEqual([waitingTick('j3'), waitingTick('j2')], [true, false]);
});
