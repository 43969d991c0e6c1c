import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from './create.js';

const de = { de: { Mar: 'Mär', Mon: 'Mo' } };
const fmt = (lang) => createI18n({ lang, tables: de });

test('numeric and long dates follow each language', () => {
  const cases = [
    ['en-GB', '05/03/2026', '05 Mar 2026', '5 Mar 2026'],
    ['en-US', '03/05/2026', 'Mar 05, 2026', 'Mar 5, 2026'],
    ['de', '05.03.2026', '05. Mär 2026', '5. Mär 2026'],
    ['pl', '05.03.2026', '05 Mar 2026', '5 Mar 2026'],
    ['fr', '05/03/2026', '05 Mar 2026', '5 Mar 2026'],
  ];
  for (const [lang, num, padded, plain] of cases) {
    const f = fmt(lang);
    assert.equal(f.fmtNumDate(2026, 3, 5), num, lang);
    assert.equal(f.fmtLongDate(2026, 2, 5, true), padded, lang);
    assert.equal(f.fmtLongDate(2026, 2, 5, false), plain, lang);
  }
  assert.equal(fmt('de').wd3(1), 'Mo');
  assert.equal(fmt('en-GB').mon3(11), 'Dec');
  assert.equal(fmt('pseudo').wd3(0), '⟦Sun⟧');
});

test('clock times use 12 hours in American English only', () => {
  const at = (h, m, s = 0) => new Date(2026, 2, 5, h, m, s);
  const cases = [
    ['en-US', at(0, 5), false, '12:05 AM'], ['en-US', at(12, 0), false, '12:00 PM'],
    ['en-US', at(23, 59, 7), true, '11:59:07 PM'], ['en-US', at(9, 3, 2), true, '9:03:02 AM'],
    ['en-GB', at(14, 3), false, '14:03'], ['en-GB', at(14, 3, 22), true, '14:03:22'], ['de', at(0, 5), false, '00:05'],
  ];
  for (const [lang, date, secs, want] of cases) assert.equal(fmt(lang).fmtClock(date, secs), want, `${lang} ${date}`);
  assert.equal(fmt('en-GB').fmtDateTime(at(14, 3, 22)), '05/03/2026, 14:03:22');
  assert.equal(fmt('en-US').fmtDateTime(at(14, 3, 22)), '03/05/2026, 2:03:22 PM');
});

test('the long weekday form uses the language own names', () => {
  const monday = new Date(2026, 9, 5);
  assert.equal(fmt('en-GB').fmtWeekdayLong(monday), 'Monday 5 October');
  assert.match(fmt('de').fmtWeekdayLong(monday), /Montag.*5.*Oktober/);
  assert.equal(fmt('pseudo').fmtWeekdayLong(monday), fmt('en-GB').fmtWeekdayLong(monday));
});
