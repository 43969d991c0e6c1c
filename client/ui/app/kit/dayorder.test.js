import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDates } from '../../../i18n/dates.js';
import { orderOf, readDay } from './dayorder.js';

const orderFor = (lang) => orderOf(makeDates({ lang, T: (s) => s }).fmtNumDate);

test('each language reads dates in the order it writes them', () => {
  assert.deepEqual(
    ['en-GB', 'en-US', 'de', 'pl', 'fr', 'pt-BR'].map((lang) => [lang, orderFor(lang)]),
    [['en-GB', 'dmy'], ['en-US', 'mdy'], ['de', 'dmy'], ['pl', 'dmy'], ['fr', 'dmy'], ['pt-BR', 'dmy']],
  );
});

test('typed dates are read as a day of the calendar or refused', () => {
  const cases = [
    ['16.12.2026', 'dmy', '2026-12-16'],
    ['16/12/2026', 'dmy', '2026-12-16'],
    [' 1-2-26 ', 'dmy', '2026-02-01'],
    ['12/16/2026', 'mdy', '2026-12-16'],
    ['16/12/2026', 'mdy', null],
    ['2026-12-16', 'mdy', '2026-12-16'],
    ['2026-12-16', 'dmy', '2026-12-16'],
    ['29.02.2027', 'dmy', null],
    ['29.02.2028', 'dmy', '2028-02-29'],
    ['31.04.2026', 'dmy', null],
    ['16.12', 'dmy', null],
    ['16.12.2026.1', 'dmy', null],
    ['tomorrow', 'dmy', null],
    ['16122026', 'dmy', '2026-12-16'],
    ['161226', 'dmy', '2026-12-16'],
    ['12162026', 'mdy', '2026-12-16'],
    ['20261216', 'dmy', null],
    ['1612202', 'dmy', null],
    ['0.12.2026', 'dmy', null],
    ['16.13.2026', 'dmy', null],
    ['', 'dmy', ''],
    ['   ', 'mdy', ''],
  ];
  for (const [text, order, want] of cases) assert.equal(readDay(text, order), want, `${text} (${order})`);
});
