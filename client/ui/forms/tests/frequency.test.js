import assert from 'node:assert/strict';
import { test } from 'node:test';
import { choiceOf, daysChanged, fieldsOf, readWeeks, resultOf } from '../frequency/choice.js';
import { freqLabel } from '../../app/display/frequency.js';
import { page } from './page.js';

test('OK reads the weeks box: none or 0 is 4, then kept between 1 and 260', () => {
  const cases = [['', 4], ['0', 4], ['300', 260], ['2.5', 2], ['-3', 1], ['6', 6], [' 12 weeks', 12], ['abc', 4], ['260', 260]];
  for (const [text, want] of cases) assert.equal(readWeeks(text), want, JSON.stringify(text));
});

test('OK gives the choice: any day drops the days, one-off has no weeks, five days stay five', () => {
  const box = { weeksText: '6', oneoff: false, any: false, ticked: [5, 1], week: 2 };
  const cases = [
    ['days sorted', box, { oneoff: false, weeks: 6, any: false, days: [1, 5], week: 2 }],
    ['any day', { ...box, any: true }, { oneoff: false, weeks: 6, any: true, days: [], week: 2 }],
    ['one-off keeps days ticked before', { ...box, oneoff: true }, { oneoff: true, weeks: 0, any: false, days: [1, 5], week: 2 }],
    ['no week chosen', { ...box, week: undefined }, { oneoff: false, weeks: 6, any: false, days: [1, 5], week: 0 }],
    ['no day and not any', { ...box, ticked: [] }, { oneoff: false, weeks: 6, any: false, days: [], week: 2 }],
  ];
  for (const [why, input, want] of cases) assert.deepEqual(resultOf(input), want, why);
});

test('the choice a job opens with, and which changes count as changed days', () => {
  const cases = [
    ['a new job', null, { weeks: 4, oneoff: false, any: true, days: [], week: 0 }],
    ['earlier data with a weekday', { frequency_weeks: 2, schedule_weekday: 3 }, { weeks: 2, oneoff: false, any: false, days: [3], week: 0 }],
    ['set through the dialog', { frequency_weeks: 4, freq_days: [1, 3], freq_any: false, freq_week_of_month: 2 }, { weeks: 4, oneoff: false, any: false, days: [1, 3], week: 2 }],
    ['one-off', { is_oneoff: true, frequency_weeks: 8 }, { weeks: 0, oneoff: true, any: true, days: [], week: 0 }],
    ['no weeks', { frequency_weeks: 0 }, { weeks: 4, oneoff: false, any: true, days: [], week: 0 }],
  ];
  for (const [why, job, want] of cases) assert.deepEqual(choiceOf(job), want, why);
  const opened = choiceOf({ frequency_weeks: 2, schedule_weekday: 3 });
  assert.equal(daysChanged(opened, resultOf({ weeksText: '2', oneoff: false, any: false, ticked: [3], week: 0 })), false, 'OK with no change');
  assert.equal(daysChanged(opened, { ...opened, weeks: 9, oneoff: true }), false, 'weeks and one-off have fields of their own');
  assert.equal(daysChanged({ ...opened, days: [3, 1] }, { ...opened, days: [1, 3] }), false, 'the order days are held in');
  assert.equal(daysChanged(opened, { ...opened, week: 1 }), true);
  assert.equal(daysChanged(opened, { ...opened, any: true, days: [] }), true);
});

test('the frequency label', () => {
  page([]);
  const cases = [
    [{ frequency_weeks: 4, freq_days: [1, 3], freq_any: false, freq_week_of_month: 2 }, '4-weekly · Mon/Wed · Week 2'],
    [{ frequency_weeks: 3, freq_days: [], freq_any: true, freq_week_of_month: 0 }, '3-weekly'],
    [{ frequency_weeks: 1, schedule_weekday: 5 }, 'Weekly · Fri'],
    [{ frequency_weeks: 2, freq_days: [1, 2, 3, 4, 5], freq_any: false, freq_week_of_month: 0 }, 'Fortnightly'],
    [{ frequency_weeks: 26, freq_days: [7], freq_any: false }, '6-monthly · Sun'],
    [{ frequency_weeks: 52, freq_days: [2], freq_any: true, freq_week_of_month: 4 }, 'Annual · Week 4'],
    [{ frequency_weeks: 8, freq_days: [], freq_any: false, schedule_weekday: 2 }, '8-weekly'],
    [{ is_oneoff: true, frequency_weeks: 4 }, 'One-off'],
    [{}, '—'],
    [{ frequency_weeks: 0, schedule_weekday: 1 }, '—'],
    [fieldsOf(resultOf({ weeksText: '12', oneoff: false, any: false, ticked: [6, 2], week: 0 })), '12-weekly · Tue/Sat'],
    [fieldsOf(resultOf({ weeksText: '4', oneoff: true, any: true, ticked: [], week: 0 })), 'One-off'],
  ];
  for (const [job, want] of cases) assert.equal(freqLabel(job), want, JSON.stringify(job));
  page([], 'de');
  assert.equal(freqLabel({ frequency_weeks: 1, schedule_weekday: 1 }), `${T('Weekly')} · Mo`);
});
