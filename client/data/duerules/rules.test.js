import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addWeeksISO, complete, freq, skip } from './rules.js';
import './index.js';

test('addWeeksISO counts whole calendar weeks in local time', () => {
  // ./dev test runs these with TZ=Europe/London: clocks go forward on
  // 2025-03-30 and back on 2025-10-26
  const cases = [
    ['2025-03-27', 1, '2025-04-03'], // across the spring change
    ['2025-03-29', 1, '2025-04-05'],
    ['2025-10-25', 1, '2025-11-01'], // across the autumn change
    ['2025-10-26', 4, '2025-11-23'],
    ['2025-01-30', 1, '2025-02-06'], // month end
    ['2025-12-29', 1, '2026-01-05'], // year end
    ['2025-06-01', 52, '2026-05-31'], // 364 days: a day earlier each year
    ['2027-06-01', 52, '2028-05-30'], // two days when 29 February lies between
    ['2025-06-01', 0, '2025-06-01'],
    ['2025-06-01', -2, '2025-05-18'],
  ];
  for (const [base, weeks, want] of cases) assert.equal(addWeeksISO(base, weeks), want, `${base} + ${weeks}w`);
});

test('addWeeksISO gives none for an unreadable base instead of throwing', () => {
  for (const bad of ['2025-02-30', '2025-13-01', 'soon', '', null, undefined, '2025-1-1']) {
    assert.equal(addWeeksISO(bad, 1), null, String(bad));
  }
  assert.equal(addWeeksISO('2025-06-01', 1.5), null);
});

test('freq, complete and skip', () => {
  const every4 = { frequency_weeks: 4 };
  assert.equal(freq(every4), 4);
  assert.equal(complete(every4, '2025-03-27'), '2025-04-24');
  // a skip counts from the work day, whatever the current next due
  assert.equal(skip(every4, '2025-01-01', '2025-03-27'), '2025-04-24');
  for (const job of [{ frequency_weeks: 4, is_oneoff: true }, {}, { frequency_weeks: 0 }, null]) {
    assert.equal(freq(job), null);
    assert.equal(complete(job, '2025-03-27'), null);
    assert.equal(skip(job, '2025-03-27', '2025-03-27'), null);
  }
  assert.deepEqual(Object.keys(globalThis.DueRules).sort(), ['addWeeksISO', 'complete', 'freq', 'skip']);
});
