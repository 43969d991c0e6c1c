import assert from 'node:assert/strict';
import { test } from 'node:test';
import { niceTop } from './chart.js';
import { amountCell, csvText } from './csv.js';
import { buckets, periodDates, stepOf } from './period.js';
import { bandOf, carriedByPerson, debtRows, newestConfirmed, takingsRows } from './rows.js';

test('periods: weeks run Monday to Sunday, months and years whole, a chosen range at most a year', () => {
  const today = '2026-03-04'; // a Wednesday
  const cases = [
    ['thisWeek', {}, { from: '2026-03-02', to: '2026-03-08' }],
    ['lastWeek', {}, { from: '2026-02-23', to: '2026-03-01' }],
    ['thisMonth', {}, { from: '2026-03-01', to: '2026-03-31' }],
    ['lastMonth', {}, { from: '2026-02-01', to: '2026-02-28' }],
    ['thisYear', {}, { from: '2026-01-01', to: '2026-12-31' }],
    ['range', { from: '2026-05-10', to: '2026-05-01' }, { from: '2026-05-01', to: '2026-05-10' }],
    ['range', { from: '2024-01-01', to: '2026-01-01' }, { from: '2024-01-01', to: '2024-12-31' }],
    ['range', { from: '2026-02-30', to: '2026-03-01' }, null],
    ['range', { from: '', to: '2026-03-01' }, null],
  ];
  for (const [choice, range, expected] of cases) assert.deepEqual(periodDates(choice, today, range), expected, `${choice} ${JSON.stringify(range)}`);
  assert.deepEqual(periodDates('thisWeek', '2026-03-08'), { from: '2026-03-02', to: '2026-03-08' }, 'a Sunday ends its week');
});

test('a period is split into days, weeks or months, empty bars included', () => {
  const week = { from: '2026-03-02', to: '2026-03-08' };
  assert.equal(stepOf(week), 'day');
  assert.equal(buckets(week, 'day').length, 7);
  const month = { from: '2026-03-01', to: '2026-03-31' };
  assert.equal(stepOf(month), 'week');
  assert.deepEqual(buckets(month, 'week'), ['2026-02-23', '2026-03-02', '2026-03-09', '2026-03-16', '2026-03-23', '2026-03-30']);
  const year = { from: '2026-01-01', to: '2026-12-31' };
  assert.equal(stepOf(year), 'month');
  assert.equal(buckets(year, 'month').length, 12);
});

test('CSV: header row, decimal amounts, quoted text, formulas defused', () => {
  const text = csvText(['Name', 'Amount'], [
    ['=SUM(A1:A9)', amountCell(-1205)],
    ['+44 1234', amountCell(5)],
    ['@home, "the" shed', amountCell(123456)],
    ['-minus', 3],
  ]);
  assert.equal(text, 'Name,Amount\r\n\'=SUM(A1:A9),-12.05\r\n\'+44 1234,0.05\r\n"\'@home, ""the"" shed",1234.56\r\n\'-minus,3\r\n');
});

test('chart tops are 1, 2 or 5 times a power of ten', () => {
  for (const [v, top] of [[0, 1], [7, 10], [120, 200], [4999, 5000], [5001, 10000]]) assert.equal(niceTop(v), top, String(v));
});

const ev = (uuid, seq, data, extra = {}) => ({ uuid, seq, data, by: 'u1', ...extra });

test('takings add only the events newer than the answer or still waiting, inside the period', () => {
  const answer = { from: '2026-03-02', to: '2026-03-08', seq: 50, payments: [['2026-03-03', 'pm-cash', 'c1', null, null, 1000]] };
  const events = [
    ev('counted', 40, { kind: 'payment', customer: 'c1', entry_date: '2026-03-03', amount_pence: -500 }),
    ev('newer', 51, { kind: 'payment', customer: 'c1', entry_date: '2026-03-04', amount_pence: -700, payment_method: 'pm-card' }),
    ev('waiting', Number.MAX_SAFE_INTEGER, { kind: 'payment', customer: 'c2', entry_date: '2026-03-05', amount_pence: -300 }, { local: true }),
    ev('outside', 60, { kind: 'payment', customer: 'c2', entry_date: '2026-03-09', amount_pence: -900 }),
    ev('adjust', 61, { kind: 'adjustment', customer: 'c2', entry_date: '2026-03-05', amount_pence: -100 }),
  ];
  const rows = takingsRows(answer, events);
  assert.deepEqual(rows.map((r) => r.pence), [1000, 700, 300]);
  assert.equal(rows[1].method, 'pm-card');
  assert.equal(newestConfirmed(events), 61, 'a waiting event is not confirmed');
});

test('cash and cheques per person: recorded beside what reached the office; a payment the server has not seen has not', () => {
  const answer = {
    from: '2026-03-02', to: '2026-03-08', seq: 50,
    payments: [
      ['2026-03-03', 'pm-cash', 'c1', 'j1', 'wes', 1000, 1000],
      ['2026-03-03', 'pm-cheque', 'c1', 'j1', 'wes', 2500, 0],
      ['2026-03-04', 'pm-card', 'c2', 'j2', 'wes', 700, 700],
      ['2026-03-04', 'pm-cash', 'c2', null, null, 400, 0], // carried over: nobody's
      ['2026-03-05', 'pm-cash', 'c3', null, 'ada', 300, 0],
    ],
  };
  const events = [
    ev('newer', 51, { kind: 'payment', customer: 'c1', entry_date: '2026-03-04', amount_pence: -200, payment_method: 'pm-cheque', actor: 'wes' }),
    ev('waiting', Number.MAX_SAFE_INTEGER, { kind: 'payment', customer: 'c2', entry_date: '2026-03-05', amount_pence: -50, payment_method: 'pm-cash' }, { local: true, by: 'ada' }),
  ];
  const rows = takingsRows(answer, events);
  const cases = [
    [{ cash: ['pm-cash'], cheque: ['pm-cheque'] }, [
      { by: 'wes', cash: { recorded: 1000, atOffice: 1000 }, cheque: { recorded: 2700, atOffice: 0 } },
      { by: 'ada', cash: { recorded: 350, atOffice: 0 }, cheque: { recorded: 0, atOffice: 0 } },
    ]],
    [{ cash: [], cheque: ['pm-cheque'] }, [{ by: 'wes', cash: { recorded: 0, atOffice: 0 }, cheque: { recorded: 2700, atOffice: 0 } }]],
    [undefined, []],
  ];
  for (const [carried, expected] of cases) assert.deepEqual(carriedByPerson(rows, carried), expected, JSON.stringify(carried));
});

test('aged debts: a newer payment settles the oldest band first, a newer debit joins its own band', () => {
  const answer = { on: '2026-06-01', seq: 10, customers: [['c1', 7000, 2000, 3000, 1500, 500, '2026-02-10']] };
  const cases = [
    [[], [2000, 3000, 1500, 500], 7000],
    [[{ amount_pence: -1000, entry_date: '2026-06-01' }], [2000, 3000, 1000, 0], 6000],
    [[{ amount_pence: 400, entry_date: '2026-04-20' }], [2000, 3400, 1500, 500], 7400],
    [[{ amount_pence: -7000, entry_date: '2026-06-01' }], null, 0],
  ];
  for (const [changes, bands, balance] of cases) {
    const events = changes.map((d, i) => ev(`e${i}`, 11 + i, { kind: 'payment', customer: 'c1', ...d }));
    const rows = debtRows(answer, events);
    if (!bands) assert.deepEqual(rows, [], 'paid up: no longer listed');
    else assert.deepEqual([rows[0].bands, rows[0].balance], [bands, balance], JSON.stringify(changes));
  }
  // 30, 31, 60, 61, 90 and 91 days before
  const edges = ['2026-05-02', '2026-05-01', '2026-04-02', '2026-04-01', '2026-03-03', '2026-03-02'];
  assert.deepEqual(edges.map((d) => bandOf('2026-06-01', d)), [0, 1, 1, 2, 2, 3]);
});
