import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { company, rec } from '../../../data/bl/tests/records.js';
import {
  balCell, custInfo, describeBal, dueClass, fmtDay, fmtDur, freqWeeks, fullAddr, gcIcon, money2, owedCell,
  owesClass, paidOn, ukdate, who,
} from './index.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

test('due classes follow the Monday-to-Sunday week from a Sunday and from a Monday', () => {
  const SUNDAY = '2026-03-08';
  const MONDAY = '2026-03-09';
  const cases = [
    [SUNDAY, undefined, 'later'],
    [SUNDAY, '', 'later'],
    [SUNDAY, '2026-03-07', 'over'],
    [SUNDAY, '2026-03-08', 'today'],
    [SUNDAY, '2026-03-08T10:00', 'today'],
    [SUNDAY, '2026-03-09', 'next'],
    [SUNDAY, '2026-03-15', 'next'],
    [SUNDAY, '2026-03-16', 'later'],
    [MONDAY, '2026-03-08', 'over'],
    [MONDAY, '2026-03-09', 'today'],
    [MONDAY, '2026-03-10', 'week'],
    [MONDAY, '2026-03-15', 'week'],
    [MONDAY, '2026-03-16', 'next'],
    [MONDAY, '2026-03-22', 'next'],
    [MONDAY, '2026-03-23', 'later'],
    ['2026-12-30', '2027-01-03', 'week'],
    ['2026-12-30', '2027-01-04', 'next'],
    [MONDAY, 'soon', 'later'],
  ];
  for (const [today, iso, want] of cases) assert.equal(dueClass(iso, today), want, `${iso} on ${today}`);
});

test('dates, durations, frequencies and addresses are written one way everywhere', () => {
  const cases = [
    [fmtDay, '2026-03-05', '05 Mar 2026'],
    [fmtDay, '2026-03-05T10:00', '05 Mar 2026'],
    [fmtDay, '', '—'],
    [fmtDay, '2026-02-31', '—'],
    [fmtDay, 'soon', '—'],
    [ukdate, '2026-03-05', '05/03/2026'],
    [ukdate, null, '—'],
    [ukdate, 'yesterday', 'yesterday'],
    [fmtDur, 0, '0m'],
    [fmtDur, undefined, '0m'],
    [fmtDur, 45, '45m'],
    [fmtDur, 60, '1h'],
    [fmtDur, 95, '1h 35m'],
    [fmtDur, 94.6, '1h 35m'],
    [freqWeeks, { frequency_weeks: 4 }, '4 weeks'],
    [freqWeeks, { frequency_weeks: 1 }, '1 week'],
    [freqWeeks, { frequency_weeks: 4, is_oneoff: true }, 'One-off'],
    [freqWeeks, {}, 'One-off'],
  ];
  for (const [fn, arg, want] of cases) assert.equal(fn(arg), want, `${fn.name}(${arg})`);
  assert.equal(fullAddr('1 High St', 'Leeds'), '1 High St, Leeds');
  assert.equal(fullAddr('', 'Leeds'), 'Leeds');
  Object.assign(globalThis, createI18n({ lang: 'en-US' }));
  assert.equal(ukdate('2026-03-05'), '03/05/2026');
  assert.equal(fmtDay('2026-03-05'), 'Mar 05, 2026');
  Object.assign(globalThis, createI18n({ lang: 'en-GB' }));
});

test('balances read as owed, in credit or settled, never with a minus sign', () => {
  const cases = [
    [1250, 'owe', '£12.50', '<span class="amt owe">£12.50</span>', 'owes £12.50'],
    [-1250, 'cr', '£12.50 <span class="crtag" title="In credit">CR</span>',
      '<span class="amt cr" title="In credit">£12.50 CR</span>', '£12.50 in credit'],
    [0, 'zero', '—', '<span class="amt zero">—</span>', 'settled'],
  ];
  for (const [b, cls, cell, owed, sentence] of cases) {
    assert.equal(owesClass(b), cls);
    assert.equal(balCell(b), cell);
    assert.equal(owedCell(b), owed);
    assert.equal(describeBal(b), sentence);
  }
  assert.equal(balCell(0, ''), '');
  assert.equal(balCell(0, 'Paid up'), 'Paid up');
  assert.equal(money2(-123456), '1,234.56');
});

function shop() {
  return company([
    rec('customer', 'c1', { name: 'Ann Lee' }),
    rec('customer', 'c2', { company_name: 'Bakery Ltd' }),
    rec('customer', 'c3', {}),
    rec('customer', 'c4', {}),
    rec('address', 'a1', { customer: 'c1', house_no: '1', line1: 'High St', line2: 'Upper', town: 'Leeds', postcode: 'LS1 1AA' }),
    rec('address', 'a2', { customer: 'c1', house_no: '9', line1: 'Bill Rd', town: 'York', postcode: 'YO1', is_billing: true }),
    rec('address', 'a3', { customer: 'c3', house_no: '7', line1: 'Mill Lane' }),
    rec('contact', 'k1', { customer: 'c1', phone: '0113 1', email: 'old@example.com' }),
    rec('contact', 'k2', { customer: 'c1', is_primary: true, mobile: '07700 2' }),
    rec('contact', 'k3', { customer: 'c1', is_primary: true, email: 'ann@example.com' }),
    rec('round', 'r1', { name: 'North' }),
    rec('round', 'r2', { name: 'South' }),
    rec('job', 'j1', { customer: 'c1', round: 'r1', status: 'On Hold' }),
    rec('job', 'j2', { customer: 'c1', round: 'r2', status: 'Active' }),
    rec('job', 'j3', { customer: 'c2', round: 'r1', status: 'Suspended' }),
    rec('note', 'n1', { customer: 'c1', body: 'older', note_date: '2025-01-01' }),
    rec('note', 'n2', { customer: 'c1', job: 'j1', body: 'newer', note_date: '2025-06-01' }),
    rec('payment_method', 'pm1', { name: 'GoCardless DD' }),
    rec('payment_method', 'pm2', { name: 'Cash' }),
    rec('event', 'e1', { kind: 'payment', customer: 'c1', job: 'j2', entry_date: '2026-02-01', amount_pence: -100, payment_method: 'pm1' }),
    rec('event', 'e2', { kind: 'payment', customer: 'c2', job: 'j3', entry_date: '2026-02-01', amount_pence: -100, payment_method: 'pm2' }),
  ]);
}

test('the customer summary gathers name, address, contacts, jobs, notes and area', () => {
  globalThis.BL = shop().core;
  const ann = custInfo('c1');
  assert.deepEqual(ann, {
    uuid: 'c1',
    name: 'Ann Lee',
    unnamed: false,
    person: 'Ann Lee',
    addr: '9 Bill Rd',
    town: 'York',
    postcode: 'YO1',
    phone: '0113 1',
    mobile: '07700 2',
    email: 'ann@example.com',
    jobs: ['j1', 'j2'],
    notes: [
      { customer: 'c1', job: 'j1', body: 'newer', note_date: '2025-06-01' },
      { customer: 'c1', body: 'older', note_date: '2025-01-01' },
    ],
    round: 'South',
  });
  const cases = [
    ['c2', { name: 'Bakery Ltd', unnamed: false, person: '', addr: '', round: 'North' }],
    ['c3', { name: '7 Mill Lane', unnamed: true, person: '', addr: '7 Mill Lane', round: '' }],
    ['c4', { name: '', unnamed: false, person: '', addr: '', round: '' }],
  ];
  for (const [id, want] of cases) {
    const got = custInfo(id);
    for (const [field, value] of Object.entries(want)) assert.equal(got[field], value, `${id}.${field}`);
  }
  assert.equal(custInfo('missing'), undefined);
});

test('who ticked reads "you", a known name or "a colleague"; GoCardless payers carry the marker', () => {
  const { core } = shop();
  globalThis.BL = core;
  core.S.names = { u7: 'Bob' };
  assert.equal(who('u-admin'), 'you');
  assert.equal(who('u7'), 'Bob');
  assert.equal(who('u8'), 'a colleague');
  const marker = gcIcon('j2');
  assert.match(marker, /aria-label="Last paid by GoCardless"/);
  assert.match(marker, /<title>Last payment by GoCardless — 01\/02\/2026<\/title>/);
  assert.equal(gcIcon('j3'), '');
  assert.equal(gcIcon('j1'), '');
});

test('a job is paid on a date by a payment booked to it that day, confirmed or still waiting', () => {
  const DAY = '2026-03-09';
  const pay = (id, job, date) => rec('event', id, { kind: 'payment', customer: 'c1', job, entry_date: date, amount_pence: -500 });
  const made = company([
    rec('customer', 'c1', { name: 'Ann' }),
    rec('job', 'j1', { customer: 'c1' }),
    rec('job', 'j2', { customer: 'c1' }),
    rec('job', 'j3', { customer: 'c1' }),
    pay('p1', 'j1', DAY),
    pay('p2', 'j2', '2026-03-08'),
    pay('p3', null, DAY),
  ]);
  globalThis.BL = made.core;
  made.core.pay('c1', 'j3', 700, null, DAY);
  const cases = [
    ['confirmed that day', 'j1', true],
    ['paid on another day', 'j2', false],
    ['waiting to be sent', 'j3', true],
    ['a job that is gone', 'gone', false],
  ];
  for (const [what, job, want] of cases) assert.equal(paidOn(job, DAY), want, what);
  made.core.remove('event', made.S.outbox.at(-1).op.uuid);
  assert.equal(paidOn('j3', DAY), false, 'a waiting payment dropped takes its mark with it');
});
