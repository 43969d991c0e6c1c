import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { pendingChoice, wireJob } from '../frequency/dialog.js';
import { jobLabel } from '../job/defaults.js';
import { firstActiveJob } from '../../app/display/jobs.js';
import { createJob, jobPatch, readJob } from '../job/read.js';
import { toggleJob } from '../job/toggle.js';
import { dialog, page, queued } from './page.js';

const STORED = { customer: 'c1', service: 's1', round: 'r1', price_pence: 1250, frequency_weeks: 4, status: 'Active', next_due: '2026-03-02' };

// The job form as it opens on `job`, with `typed` over it.
function jobForm(job, typed = {}) {
  const dlg = dialog({
    j_service: job.service ?? '',
    j_round: job.round ?? '',
    j_price: job.price_pence == null ? '' : amtField(job.price_pence),
    j_dur: job.duration_minutes == null ? '' : String(job.duration_minutes),
    j_status: job.status ?? 'Active',
    j_next: job.next_due ?? '',
    j_call: Boolean(job.call_ahead),
    j_why: job.call_reason ?? '',
    j_hide: Boolean(job.hide_price),
    j_desc: job.description ?? '',
    ...typed,
  });
  wireJob(dlg, job);
  return dlg;
}

test('the patch of an edited job: nothing when unchanged, tick boxes only when they change something', () => {
  page([rec('job', 'j1', STORED)]);
  const cases = [
    ['an unchanged job', STORED, {}, {}],
    ['a job with a weekday from earlier data', { ...STORED, schedule_weekday: 3 }, {}, {}],
    ['unticking call ahead where it was ticked', { ...STORED, call_ahead: true, call_reason: 'dog' }, { j_call: false }, { call_ahead: false }],
    ['ticking hide price', STORED, { j_hide: true }, { hide_price: true }],
    ['clearing the next due date and the reason', { ...STORED, call_reason: 'dog' }, { j_next: '', j_why: '' }, { next_due: null, call_reason: null }],
    ['no price is saved as 0', { ...STORED, price_pence: undefined }, {}, { price_pence: 0 }],
    ['no weeks are saved as 4', { ...STORED, frequency_weeks: undefined }, {}, { frequency_weeks: 4 }],
    ['an unknown status is saved as Active', { ...STORED, status: 'Gone' }, { j_status: 'Active' }, { status: 'Active' }],
    ['a duration of 30, and clearing one', { ...STORED, duration_minutes: 45 }, { j_dur: '30' }, { duration_minutes: 30 }],
    ['an emptied duration is cleared', { ...STORED, duration_minutes: 45 }, { j_dur: '' }, { duration_minutes: null }],
    ['a locked next due is never read', STORED, { j_next: { value: '2030-01-01', disabled: true } }, {}],
  ];
  for (const [why, job, typed, want] of cases) {
    const values = readJob(jobForm(job, typed));
    assert.deepEqual(jobPatch(job, values), want, why);
  }
  const cleared = jobPatch({ is_oneoff: true, call_ahead: true }, { is_oneoff: '', call_ahead: null, hide_price: false });
  assert.deepEqual(cleared, { is_oneoff: false, call_ahead: false }, 'a tick box is never cleared to null');
});

test('frequency changes: one-off clears the weeks; only changed days are sent', () => {
  page([]);
  let dlg = jobForm(STORED);
  Object.assign(pendingChoice(), { oneoff: true, weeks: 0 });
  assert.deepEqual(jobPatch(STORED, readJob(dlg)), { frequency_weeks: null, is_oneoff: true });

  dlg = jobForm(STORED);
  Object.assign(pendingChoice(), { weeks: 6 });
  assert.deepEqual(jobPatch(STORED, readJob(dlg)), { frequency_weeks: 6 }, 'only the weeks');

  dlg = jobForm(STORED);
  Object.assign(pendingChoice(), { any: false, days: [2], week: 3 });
  assert.deepEqual(jobPatch(STORED, readJob(dlg)), { freq_days: [2], freq_any: false, freq_week_of_month: 3 });
});

test('the price and duration checks refuse with their message', () => {
  page([]);
  const cases = [
    [{ j_price: 'abc' }, 'Enter the price as an amount, e.g. 12.50.'],
    [{ j_price: '-1' }, 'Enter the price as an amount, e.g. 12.50.'],
    [{ j_dur: '2.5' }, 'Duration is a whole number of minutes.'],
    [{ j_dur: '-5' }, 'Duration is a whole number of minutes.'],
    [{ j_dur: 'ten' }, 'Duration is a whole number of minutes.'],
  ];
  for (const [typed, msg] of cases) {
    const dlg = jobForm(STORED, typed);
    assert.equal(readJob(dlg), null, JSON.stringify(typed));
    assert.equal(dlg.message(), msg);
  }
  assert.equal(readJob(jobForm(STORED, { j_price: '' })).price_pence, 0, 'an empty price is 0');
});

test('a new job goes to the end of its area, with no empty or false fields', () => {
  const { S } = page([
    rec('job', 'a', { round: 'r1', round_order: 3 }),
    rec('job', 'b', { round: 'r1' }),
    rec('job', 'c', { round: 'r2', round_order: 9 }),
  ]);
  const values = readJob(jobForm({ status: 'Active', next_due: '2026-03-02' }, { j_round: 'r1', j_price: '10' }));
  const id = createJob('c1', values);
  const [[entity, patch]] = queued(S);
  assert.equal(entity, 'job');
  assert.equal(S.outbox[0].op.uuid, id);
  assert.match(patch.created, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/);
  delete patch.created;
  assert.deepEqual(patch, { customer: 'c1', round: 'r1', price_pence: 1000, frequency_weeks: 4, status: 'Active', next_due: '2026-03-02', round_order: 4 });
  const orderIn = (round) => {
    createJob('c1', { round });
    return S.outbox.at(-1).op.patch.round_order;
  };
  assert.deepEqual([orderIn('r3'), orderIn('r3'), orderIn(''), orderIn('')], [1, 2, 1, 1]);
});

test('a customer\'s primary job, a job\'s label, and the active toggle', () => {
  const { S } = page([
    rec('service', 's1', { name: 'Windows' }),
    rec('round', 'r1', { name: 'North' }),
    rec('job', 'j1', { status: 'On Hold' }),
    rec('job', 'j2', { status: 'Active' }),
  ]);
  const jobs = BL.list('job');
  assert.equal(firstActiveJob(jobs).uuid, 'j2');
  assert.equal(firstActiveJob([jobs[0]]).uuid, 'j1');
  assert.equal(firstActiveJob([]), null);
  const labels = [
    [{ service: 's1', round: 'r1', price_pence: 1250 }, 'Windows — North — £12.50'],
    [{ price_pence: 0 }, 'Job — £0.00'],
    [{ service: 'gone', round: 'r1' }, 'Job — North'],
  ];
  for (const [job, want] of labels) assert.equal(jobLabel(job), want);
  toggleJob('j1');
  toggleJob('j2');
  assert.deepEqual(queued(S), [['job', { status: 'Active' }], ['job', { status: 'InActive' }]]);
});
