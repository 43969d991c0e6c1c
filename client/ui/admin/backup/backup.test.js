// Following a restore or import job, and how a failed backup request reads:
// passing failures are waited out, the job's own error or a refusal ends it.

import assert from 'node:assert/strict';
import { mock, test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { followJob } from '../shared/followjob.js';
import { backupName } from './savefile.js';
import { failureText } from './wording.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

const refusal = (status, raw) => Object.assign(new Error(raw || `HTTP ${status}`), { status, raw });
const offline = () => Object.assign(new Error('offline'), { offline: true });

// Runs followJob against scripted answers (an Error is thrown), one second apart.
async function follow(answers, tries = 10) {
  mock.timers.enable({ apis: ['setTimeout'] });
  const asked = [];
  globalThis.BL = {
    backupJob: async (id) => {
      asked.push(id);
      const next = answers.shift();
      if (next instanceof Error) throw next;
      return next;
    },
  };
  const outcome = followJob('job-1', { tries, late: 'late', failed: 'failed' }).then(
    (job) => ({ job }),
    (err) => ({ error: err.message }),
  );
  for (let i = 0; i < tries; i += 1) {
    await new Promise(setImmediate);
    mock.timers.tick(1000);
  }
  const result = await outcome;
  mock.timers.reset();
  return { ...result, asked: asked.length };
}

test('a job is followed past lost signal and busy answers; its error or a refusal ends the wait', async () => {
  const running = { state: 'running', stage: 'check' };
  const done = { state: 'done', result: { records: 12 } };
  const cases = [
    ['no signal, 502, 503, 429, 504 are waited out', [offline(), refusal(502), refusal(503), refusal(429), refusal(504), running, done], { job: done, asked: 7 }],
    ['the job\'s own failure', [running, { state: 'error', message: 'The backup file is damaged.' }], { error: 'The backup file is damaged.', asked: 2 }],
    ['a failure without a reason', [{ state: 'error' }], { error: 'failed', asked: 1 }],
    ['a definite refusal', [running, refusal(404, 'no such restore')], { error: 'no such restore', asked: 2 }],
    ['a server error', [refusal(500, 'internal server error')], { error: 'internal server error', asked: 1 }],
    ['too many tries', Array(10).fill(offline()), { error: 'late', asked: 10 }],
  ];
  for (const [name, answers, expected] of cases) {
    assert.deepEqual(await follow(answers), expected, name);
  }
});

test('a failure reads as lost signal, a server without backups, or the server\'s own sentence', () => {
  const noBackups = (err) => `This server does not have encrypted backups yet. Update the server to the newest package, then try again. (${err})`;
  const cases = [
    [offline(), 'You need signal for this.'],
    [refusal(404, 'not found'), noBackups('not found')],
    [refusal(405, 'method not allowed'), noBackups('method not allowed')],
    [refusal(404, ''), noBackups('HTTP 404')],
    [refusal(404, 'no such restore'), 'no such restore'],
    [refusal(409, 'A restore is already running for this company.'), 'A restore is already running for this company.'],
  ];
  for (const [err, text] of cases) assert.equal(failureText(err), text, err.message);
});

test('backup files are named by the day, month and year on this device', () => {
  assert.equal(backupName('', new Date(2026, 10, 4)), 'OrvellaOnline041126.rwBackup');
  assert.equal(backupName('-before-restore', new Date(2031, 0, 25)), 'OrvellaOnline250131-before-restore.rwBackup');
});
