import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { company, confirm, rec } from '../../../data/bl/tests/records.js';
import { freqLabel } from '../display/frequency.js';
import { esc } from '../frame/esc.js';
import { placeBox } from '../kit/place.js';
import { UI } from '../frame/state.js';
import { deleteEffect } from './editbox.js';
import { historyHTML, isEditable, rowAmount, rowLabel, summaryText } from './list.js';
import { overviewHTML } from './overview.js';
import { histRows } from './rows.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }), { esc });

test('the history edit box goes below its entry, never above, and stays 10 from every edge', () => {
  const box = { w: 280, h: 260 };
  const at = (top, left, height = 28) => ({ top, bottom: top + height, left });
  const cases = [
    // entry, window, expected top and left
    ['room below', at(200, 900), { W: 1240, H: 860 }, { top: 234, left: 900 }],
    ['no room below: pushed up from the bottom, not above', at(700, 900), { W: 1240, H: 860 }, { top: 590, left: 900 }],
    ['entry at the window bottom', at(832, 900), { W: 1240, H: 860 }, { top: 590, left: 900 }],
    ['drawer entry near the right edge', at(300, 1100), { W: 1240, H: 860 }, { top: 334, left: 950 }],
    ['phone: full-width entry', at(400, 14), { W: 390, H: 844 }, { top: 434, left: 14 }],
    ['phone: entry flush left', at(400, 0), { W: 390, H: 844 }, { top: 434, left: 10 }],
    ['window shorter than the box', at(40, 100), { W: 390, H: 200 }, { top: 10, left: 100 }],
    ['entry scrolled above the window', at(-120, 100), { W: 1240, H: 860 }, { top: 10, left: 100 }],
  ];
  for (const [what, r, view, want] of cases) {
    assert.deepEqual(placeBox(r, view, box, { mayGoAbove: false }), want, what);
  }
});

test('history rows merge the carried-over ledger and the events, newest first, ledger first on a day', () => {
  const core = company([
    rec('customer', 'c1', { name: 'Ann Lee' }),
    rec('job', 'j1', { customer: 'c1', price_pence: 1200, frequency_weeks: 4, status: 'Active' }),
    rec('payment_method', 'pm1', { name: 'Cash', sort_order: 1 }),
    rec('event', 'e-pay', { kind: 'payment', customer: 'c1', job: 'j1', entry_date: '2026-03-01', amount_pence: -1200, payment_method: 'pm1' }),
    rec('event', 'e-done', { kind: 'complete', customer: 'c1', job: 'j1', worksheet: 'w1', entry_date: '2026-03-05', amount_pence: 1200, signoff: 's1' }),
    rec('event', 'e-skip', { kind: 'skip', customer: 'c1', job: 'j1', worksheet: 'w1', entry_date: '2026-02-10', amount_pence: 0 }),
    rec('event', 'e-other', { kind: 'payment', customer: 'c2', entry_date: '2026-03-02', amount_pence: -500 }),
  ]).core;
  globalThis.BL = core;
  core.adjust('c1', null, -300, 'Goodwill', '2026-01-15'); // still waiting to be sent
  const ledger = {
    total: 3,
    entries: [
      { uuid: 'l-done', date: '2026-03-01', kind: 'charge', amount_pence: 1200, job: 'j1', details: '' },
      { uuid: 'l-pay', date: '2026-02-01', kind: 'payment', amount_pence: -1200, method: 'pm1', job: 'j1' },
      { uuid: 'l-fee', date: '2026-01-15', kind: 'fee', amount_pence: 250, details: 'Late fee' },
    ],
  };
  const rows = histRows('c1', ledger);
  const brief = rows.map((r) => [r.date, r.kind, r.amt, r.ent, r.uuid.startsWith('l-') || r.uuid.startsWith('e-') ? r.uuid : 'new', Boolean(r.local)]);
  assert.deepEqual(brief, [
    ['2026-03-05', 'charge', 1200, 'event', 'e-done', false],
    ['2026-03-01', 'charge', 1200, 'ledger_entry', 'l-done', false],
    ['2026-03-01', 'payment', -1200, 'event', 'e-pay', false],
    ['2026-02-01', 'payment', -1200, 'ledger_entry', 'l-pay', false],
    ['2026-01-15', 'fee', 250, 'ledger_entry', 'l-fee', false],
    ['2026-01-15', 'adjustment', -300, 'event', 'new', true],
  ]);
  assert.deepEqual([rows[2].method, rows[2].mid, rows[2].cust, rows[0].signed], ['Cash', 'pm1', 'c1', true]);
  assert.deepEqual(rows.map((r) => isEditable(r)), [true, true, true, true, false, false], 'other kinds and waiting entries are not editable');
  assert.equal(isEditable({ kind: 'skip', ent: 'event', uuid: 'e-skip' }), false, 'a not-done tick is listed in a job window, not editable');
  assert.equal(summaryText(rows), '2 visits · 2 payments · £24.00 received');
  assert.deepEqual(histRows('c1', null).map((r) => r.ent), ['event', 'event', 'event'], 'while loading: the events alone');

  const html = historyHTML(rows, { capped: true, voidable: true, oldTotal: 800 });
  assert.match(html, /received · latest 500 of the old ledger<\/p>/);
  assert.equal((html.match(/data-act="histedit"/g) ?? []).length, 4);
  assert.equal((html.match(/data-act="voidev"/g) ?? []).length, 2, 'a ✕ on the events that are not visits, waiting ones included');
  assert.match(html, /sending…/);
});

test('a long list says how many entries there are and that the rest scroll', () => {
  const rows = Array.from({ length: 30 }, (_, i) => ({ date: `2026-01-${String(i + 1).padStart(2, '0')}`, kind: 'charge', amt: 1000, ent: 'event', uuid: `e${i}` }));
  assert.match(historyHTML(rows, { capped: true }), /30 visits · 0 payments · £0\.00 received · 30 entries, scroll for the rest<\/p>/);
  assert.match(historyHTML(rows.slice(0, 24), { capped: true }), /24 visits · 0 payments · £0\.00 received<\/p>/);
  assert.doesNotMatch(historyHTML(rows), /scroll/, 'the Maintain tab is not capped');
});

test('each kind of row is labelled and its amount signed, in the drawer and in a job window', () => {
  const cases = [
    // row, drawer label, drawer amount, job window label, job window amount
    [{ kind: 'charge', amt: 1200 }, 'Done', '£12.00', 'Done', '£12.00'],
    [{ kind: 'payment', amt: -1500, method: 'Cash' }, 'Payment · Cash', '−£15.00', 'Payment · Cash', '−£15.00'],
    [{ kind: 'payment', amt: -1500 }, 'Payment', '−£15.00', 'Payment', '−£15.00'],
    [{ kind: 'skip', amt: 0 }, 'Debit', '£0.00', 'Not done', ''],
    [{ kind: 'adjustment', amt: -300, details: 'Goodwill' }, 'Goodwill', '−£3.00', 'Goodwill', '−£3.00'],
    [{ kind: 'adjustment', amt: -300 }, 'Credit', '−£3.00', 'Credit', '−£3.00'],
    [{ kind: 'adjustment', amt: 300 }, 'Debit', '£3.00', 'Debit', '£3.00'],
    [{ kind: 'adjustment', amt: 0 }, 'Debit', '£0.00', 'Adjustment', ''],
    [{ kind: 'fee', amt: 250, details: 'Late fee' }, 'Late fee', '£2.50', 'fee', '£2.50'],
  ];
  for (const [row, label, amount, jobLabel, jobAmount] of cases) {
    assert.deepEqual([rowLabel(row), rowAmount(row), rowLabel(row, true), rowAmount(row, true)], [label, amount, jobLabel, jobAmount], JSON.stringify(row));
  }
});

test('the delete question says what deleting an entry does to the balance', () => {
  const core = company([
    rec('customer', 'c1', { name: 'Ann Lee' }),
    rec('job', 'j1', { customer: 'c1', price_pence: 1700, frequency_weeks: 4, status: 'Active' }),
    rec('event', 'v1', { kind: 'complete', customer: 'c1', job: 'j1', worksheet: 'w1', entry_date: '2026-03-02', amount_pence: 1700, signoff: 's1' }),
    rec('event', 'p1', { kind: 'payment', customer: 'c1', job: 'j1', entry_date: '2026-03-02', amount_pence: -1200 }),
    rec('event', 'a1', { kind: 'adjustment', customer: 'c1', entry_date: '2026-03-03', amount_pence: -300 }),
  ]).core;
  globalThis.BL = core;
  // the job owes £5.00; the customer £2.00
  const cases = [
    // row, effect, balance line
    [{ kind: 'payment', amt: -1200, job: 'j1', cust: 'c1' }, 'This adds £12.00 to what this job owes.', ['This job', 'owes £5.00', 'owes £17.00']],
    [{ kind: 'charge', amt: 1700, job: 'j1', cust: 'c1' }, 'This takes £17.00 off what this job owes.', ['This job', 'owes £5.00', '£12.00 in credit']],
    [{ kind: 'adjustment', amt: -300, job: null, cust: 'c1' }, 'This changes the balance by £3.00.', ['Customer', 'owes £2.00', 'owes £5.00']],
    [{ kind: 'payment', amt: -200, job: 'gone', cust: 'c1' }, 'This adds £2.00 to what the customer owes.', ['Customer', 'owes £2.00', 'owes £4.00']],
    [{ kind: 'charge', amt: 0, job: 'j1', cust: 'c1' }, 'It has no effect on the balance.', null],
    [{ kind: 'payment', job: 'j1', cust: 'c1' }, 'It has no effect on the balance.', null],
  ];
  for (const [row, effect, line] of cases) {
    const got = deleteEffect(row);
    assert.equal(got.effect, effect, JSON.stringify(row));
    assert.deepEqual(got.balance && [got.balance.label, got.balance.before, got.balance.after], line, JSON.stringify(row));
  }
});

test('the Maintain tab lists the whole history read-only, with the money buttons in a box', () => {
  globalThis.Forms = { freqLabel };
  const events = Array.from({ length: 30 }, (_, i) =>
    rec('event', `p${i}`, { kind: 'payment', customer: 'c1', job: 'j1', entry_date: `2026-02-${String((i % 28) + 1).padStart(2, '0')}`, amount_pence: -100 }));
  const core = company([
    rec('customer', 'c1', { name: 'Ann Lee' }),
    rec('job', 'j1', { customer: 'c1', price_pence: 1200, frequency_weeks: 4, status: 'Active', next_due: '2026-04-01' }),
    rec('job', 'j2', { customer: 'c1', price_pence: 900, status: 'InActive' }),
  ]).core;
  globalThis.BL = core;
  Object.assign(UI, { drawer: null, dh: null });
  assert.match(overviewHTML('c1'), /History<\/h3><p class="muted">Loading…<\/p>/, 'nothing held yet');
  core.S.hist.c1 = { total: 0, entries: [] };
  assert.match(overviewHTML('c1'), /History<\/h3><p class="muted">No history recorded\.<\/p>/);

  confirm(core, events);
  const html = overviewHTML('c1');
  assert.match(html, /<div class="ovbal mact"><div class="balbox credit">.*data-act="paycust".*data-act="visitcust".*data-act="adjcust"/s);
  assert.match(html, /<p class="hsum">0 visits · 30 payments · £30\.00 received<\/p><ul class="hlist">/, 'not limited to 24 rows');
  assert.equal((html.match(/class="hrow"/g) ?? []).length, 30);
  assert.equal((html.match(/data-act="histedit"/g) ?? []).length, 30, 'every entry the server holds can be edited');
  assert.doesNotMatch(html, /voidev|jobhist|togglejob/, 'read-only: no ✕ and no job buttons');
  assert.match(html, /Jobs · 2<\/h3><ul class="cjobs"><li class="cjob"><div class="cjhead"><b>Job<\/b>.*£9\.00.*Last: —.*Next: —.*<li class="cjob">.*£12\.00.*Next: 01\/04\/2026/s,
    'the job with no next due date first');
});
