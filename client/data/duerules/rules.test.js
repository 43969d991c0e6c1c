import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { addWeeksISO, complete, freq, skip } from './rules.js';
import './index.js';

// The cases the server's rules run too (server/tests/sync/due_rules_cases_test.cc).
// ./dev test runs these with TZ=Europe/London, so the summer-time cases cross real changes.
const CASES = JSON.parse(readFileSync(new URL('../../../tests/shared/due-rules.json', import.meta.url), 'utf8'));

test('addWeeksISO agrees with the shared case table', () => {
  for (const c of CASES.add_weeks) assert.equal(addWeeksISO(c.base, c.weeks), c.expected, `${c.why}: ${c.base} + ${c.weeks}w`);
});

test('freq, complete and skip agree with the shared case table', () => {
  for (const c of CASES.next_due) {
    assert.equal(freq(c.job), c.freq, `${c.why}: freq`);
    assert.equal(complete(c.job, c.date), c.complete, `${c.why}: complete`);
    assert.equal(skip(c.job, c.current_next, c.date), c.skip, `${c.why}: skip`);
  }
});

test('values only the client can be given: none instead of a throw', () => {
  for (const bad of [null, undefined, 20250601]) assert.equal(addWeeksISO(bad, 1), null, String(bad));
  for (const weeks of [1.5, NaN, Infinity, '1', null]) assert.equal(addWeeksISO('2025-06-01', weeks), null, String(weeks));
  for (const job of [null, undefined]) assert.equal(complete(job, '2025-03-27'), null);
  assert.equal(freq({ frequency_weeks: 1.5 }), null);
});

test('DueRules publishes the rules', () => {
  assert.deepEqual(Object.keys(globalThis.DueRules).sort(), ['addWeeksISO', 'complete', 'freq', 'skip']);
});
