import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LANG_TABLES } from '../../../i18n/data.js';
import { createI18n } from '../../../i18n/create.js';
import { company, rec } from '../../../data/bl/tests/records.js';
import { pdate, printModel } from './model.js';
import { writesMarginBoxes } from './paginate.js';

// The page's globals for one language and money symbol, over a data layer holding `records`.
function page({ lang = 'en-GB', cur = 'GBP', records, ledger }) {
  Object.assign(globalThis, createI18n({ lang, curId: cur, tables: LANG_TABLES }));
  globalThis.BL = company(records, { ledger }).core; // today is 2023-11-14
}

const JOB = { customer: 'c1', status: 'Active', price_pence: 2000, frequency_weeks: 4 };

const RECORDS = [
  rec('customer', 'c1', { name: 'Zofia Łukasiewicz' }),
  rec('address', 'a1', { customer: 'c1', house_no: '12', line1: 'High St', town: 'Leeds', postcode: 'LS1 1AA', is_billing: true }),
  rec('contact', 'k1', { customer: 'c1', phone: '0113 496 0000', mobile: '07700 900123', is_primary: true }),
  rec('contact', 'k2', { customer: 'c1', phone: '0113 496 0000', mobile: '' }),
  rec('round', 'r1', { name: 'North' }),
  rec('service', 's1', { name: 'Windows' }),
  rec('job', 'j1', { ...JOB, round: 'r1', service: 's1', next_due: '2026-03-05', last_cleaned: '2026-02-05', call_ahead: true, call_reason: 'dog in garden' }),
  rec('job', 'j2', { ...JOB, price_pence: 1500, day_price_pence: 900, day_price_date: '2023-11-14', call_ahead: true }),
  rec('customer', 'c2', { name: 'Ελένη Παπαδοπούλου' }),
  rec('job', 'j3', { ...JOB, customer: 'c2', price_pence: 2000 }),
  rec('job', 'j4', { ...JOB, customer: 'c2', price_pence: 2000 }),
  rec('note', 'n1', { customer: 'c1', body: 'gate code 1234', print_on_list: true, note_date: '2025-01-02' }),
  rec('note', 'n2', { customer: 'c1', body: 'about the other job', job: 'j2', print_on_list: true, note_date: '2025-01-03' }),
  rec('note', 'n3', { customer: 'c1', body: 'office only', note_date: '2025-01-04' }),
  rec('note', 'n4', { customer: 'c1', body: 'side door', job: 'j1', print_on_list: true, note_date: '2025-01-01' }),
];
// c1 owes 12.50 on j1; c2 is 5.00 in credit on j3 and 25.00 on j4.
const LEDGER = { customers: { c1: 1250, c2: -3000 }, jobs: { j1: 1250, j3: -500, j4: -2500 } };

test('a row carries every field the print shows, in English with the pound', () => {
  page({ records: RECORDS, ledger: LEDGER });
  const model = printModel([{ name: 'Monday', jobs: ['j1'] }]);
  assert.deepEqual(model.sections, [{
    name: 'Monday',
    rows: [{
      due: 'Thu - 05/Mar/26',
      round: 'North',
      service: 'Windows',
      name: 'Zofia Łukasiewicz',
      addr: '12 High St, Leeds, LS1 1AA',
      phone: '0113 496 0000, 07700 900123',
      last: 'Thu - 05/Feb/26',
      callAhead: 'Please call ahead - dog in garden',
      notes: 'gate code 1234; side door',
      owed: true,
      credit: false,
      balance: '£-12.50',
      price: '£20.00',
      dueAmt: '£32.50',
    }],
  }]);
  assert.equal(model.printed, '14 Nov 2023');
  assert.equal(model.symbol, '£');
  assert.equal(model.title, undefined, 'the title is the caller\'s');
});

test('balances, prices and what is due, by case', () => {
  page({ records: RECORDS, ledger: LEDGER });
  const [{ rows }] = printModel([{ name: 'All', jobs: ['j2', 'j3', 'j4'] }]).sections;
  const money = rows.map(({ owed, credit, balance, price, dueAmt }) => ({ owed, credit, balance, price, dueAmt }));
  assert.deepEqual(money, [
    // settled, with a price for today only
    { owed: false, credit: false, balance: '£0.00', price: '£9.00', dueAmt: '£9.00' },
    // 5.00 in credit on a 20.00 job: 15.00 due
    { owed: false, credit: true, balance: '£5.00', price: '£20.00', dueAmt: '£15.00' },
    // a credit larger than the price: nothing due
    { owed: false, credit: true, balance: '£25.00', price: '£20.00', dueAmt: '£0.00' },
  ]);
  assert.deepEqual(rows.map((r) => [r.service, r.round, r.callAhead, r.addr, r.phone, r.due]),
    [['Job', '', 'Please call ahead', '12 High St, Leeds, LS1 1AA', '0113 496 0000, 07700 900123', ''],
      ['Job', '', '', '', '', ''], ['Job', '', '', '', '', '']]);
});

test('totals count every chosen job; a deleted one adds nothing and prints no row', () => {
  page({ records: RECORDS, ledger: LEDGER });
  const model = printModel([{ name: 'A', jobs: ['j1', 'gone'] }, { name: 'B', jobs: ['j2'] }]);
  assert.equal(model.totalJobs, 3);
  assert.equal(model.totalValue, '£29.00'); // 20.00 + today's 9.00
  assert.deepEqual(model.sections.map((s) => s.rows.length), [1, 1]);
});

test('in German with the euro after the amount, owed prints "-" before the money text', () => {
  page({ lang: 'de', cur: 'EUR', records: RECORDS, ledger: LEDGER });
  const model = printModel([{ name: 'Montag', jobs: ['j1', 'j3'] }]);
  const [owed, credit] = model.sections[0].rows;
  assert.equal(owed.balance, '-12,50 €');
  assert.equal(owed.due, 'Do - 05/Mär/26');
  assert.equal(owed.callAhead, 'Bitte vorher anrufen - dog in garden');
  assert.equal(credit.balance, '5,00 €');
  assert.equal(credit.service, 'Auftrag');
  assert.equal(model.totalValue, '40,00 €');
  assert.equal(model.printed, '14. Nov 2023');
  assert.deepEqual(model.labels, {
    done: 'Erledigt', dueDate: 'Fällig am', jobDetails: 'Auftragsdetails', balance: 'Saldo', price: 'Preis',
    due: 'Zu zahlen', collected: 'Kassiert', title: 'Orvella! Rezevo – Arbeitsliste', totalJobs: 'Aufträge gesamt:',
    totalValue: 'Gesamtwert:', printedOn: 'Gedruckt am:', worksheet: 'Arbeitsliste:', page: 'Seite {n} von {m}',
    noJobs: 'Keine Aufträge.', notes: 'Notizen:', lastDone: 'Zuletzt erledigt:', cr: 'Guthaben',
  });
});

test('English labels leave the page numbers for the PDF\'s maker', () => {
  page({ records: RECORDS });
  const { labels } = printModel([{ name: 'A', jobs: ['j1'] }]);
  assert.equal(labels.title, 'Orvella! Rezevo \u2013 Work List');
  assert.equal(labels.worksheet, 'Worksheet:');
  assert.equal(labels.page, 'Page {n} of {m}');
  assert.equal(labels.cr, 'CR');
});

test('print dates', () => {
  page({ records: [] });
  const cases = [
    ['2026-03-05', 'Thu - 05/Mar/26'],
    ['2024-02-29', 'Thu - 29/Feb/24'],
    ['2000-01-01', 'Sat - 01/Jan/00'],
    ['2026-02-30', ''],
    ['2026-3-5', ''],
    ['soon', ''],
    ['', ''],
    [null, ''],
    [undefined, ''],
  ];
  for (const [iso, want] of cases) assert.equal(pdate(iso), want, String(iso));
});

test('page-margin footers are written only by Chrome or Chromium 131 and later', () => {
  const cases = [
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chromium/156.0.8078.149 Safari/537.36', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36', false],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15', false],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', false],
    ['', false],
  ];
  for (const [ua, want] of cases) assert.equal(writesMarginBoxes(ua), want, ua);
});
