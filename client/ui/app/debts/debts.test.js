import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { bump } from '../../../data/bl/state.js';
import { page } from '../../forms/tests/page.js';
import { UI } from '../frame/state.js';
import { renderDebts } from './debts.js';
import { debtGroups } from './groups.js';

const customer = (id, name) => rec('customer', id, { name });
const job = (id, cust, round, status = 'Active') => rec('job', id, { customer: cust, round, status });

// Balances as the server's carried-over totals.
function debtsCompany(balances, records = []) {
  const made = page([
    rec('round', 'r10', { name: 'Area 10' }),
    rec('round', 'r2', { name: 'Area 2' }),
    rec('round', 'rin', { name: 'Inactive' }),
    rec('round', 'rn', { name: 'North' }),
    customer('d10', 'Dee Ten'), job('j10', 'd10', 'r10'),
    customer('d2', 'Dan Two'), job('j2', 'd2', 'r2'),
    customer('d2b', 'Dora Two'), job('j2b', 'd2b', 'r2'),
    customer('dnone', 'Nat Noarea'),
    customer('din', 'Ida Inactive'), job('jin', 'din', 'rin'),
    customer('credit', 'Cy Credit'), job('jc', 'credit', 'rn'),
    customer('zero', 'Zed Zero'), job('jz', 'zero', 'rn'),
    // the first active job decides the area
    customer('held', 'Hal Held'), job('jh1', 'held', 'rn', 'On Hold'), job('jh2', 'held', 'r10'),
    ...records,
  ]);
  BL.S.ledger = { customers: balances, last_payment: { d10: '2026-02-03' } };
  bump(BL.S);
  return made;
}

const BALANCES = { d10: 500, d2: 300, d2b: 900, dnone: 200, din: 1000, credit: -400, zero: 0, held: 700, gone: 5000 };

test('debtors are grouped by area: numbers as numbers, then "No area", then "Inactive"; largest debt first', () => {
  debtsCompany(BALANCES);
  const groups = debtGroups().map((g) => [g.name, g.total, g.debtors.map((d) => [d.customer, d.bal])]);
  assert.deepEqual(groups, [
    ['Area 2', 1200, [['d2b', 900], ['d2', 300]]],
    ['Area 10', 1200, [['held', 700], ['d10', 500]]],
    ['No area', 200, [['dnone', 200]]],
    ['Inactive', 1000, [['din', 1000]]],
  ], 'credit, zero and a balance of no existing customer are left out');
});

// The drawn screen as panel headings, figure values and the chosen option.
function drawn() {
  const main = { innerHTML: '' };
  renderDebts(main);
  const html = main.innerHTML;
  const all = (re) => [...html.matchAll(re)].map((m) => m[1]);
  return {
    html,
    panels: all(/<h2 class="panel-title"[^>]*>([^<]*)<\/h2>/g),
    figures: all(/<span class="figvalue[^"]*">([^<]*)<\/span>/g),
    options: all(/<option value="[^"]*"[^>]*>([^<]*)<\/option>/g),
    selected: all(/<option value="([^"]*)" selected>/g),
    sums: all(/<span class="amt owe">([^<]*·[^<]*)<\/span>/g),
  };
}

test('the screen shows the figures, the area choice and one panel per group, or the chosen one', () => {
  debtsCompany(BALANCES);
  const cases = [
    // choice, panels shown, option selected
    ['all', ['Area 2', 'Area 10', 'No area', 'Inactive'], 'all'],
    ['Area 10', ['Area 10'], 'Area 10'],
    ['No area', ['No area'], 'No area'],
    // a remembered area that now has no debtors shows every area
    ['North', ['Area 2', 'Area 10', 'No area', 'Inactive'], 'all'],
    ['Gone', ['Area 2', 'Area 10', 'No area', 'Inactive'], 'all'],
  ];
  for (const [choice, panels, selected] of cases) {
    UI.debtRound = choice;
    const d = drawn();
    assert.deepEqual(d.panels, panels, choice);
    assert.deepEqual(d.selected, [selected], choice);
    assert.deepEqual(d.figures, ['£36.00', '6', '£10.00'], 'the figures cover every area');
    assert.deepEqual(d.options, ['All areas', 'Area 2', 'Area 10', 'No area', 'Inactive']);
  }
  UI.debtRound = 'all';
  const d = drawn();
  assert.deepEqual(d.sums, ['£12.00 · 2', '£12.00 · 2', '£2.00 · 1', '£10.00 · 1']);
  assert.doesNotMatch(d.html, /Loading balances/);
  const row = d.html.split('<tr ').find((r) => r.includes('data-cu="d10"'));
  assert.match(row, /03\/02\/2026/, 'the last payment');
  assert.match(row, /<span class="amt owe">£5\.00<\/span>/);
  const never = d.html.split('<tr ').find((r) => r.includes('data-cu="d2"'));
  assert.match(never, /<span class="faint">—<\/span>/, 'no payment yet: a faint dash');
});

test('with nobody owing: "All square", zero figures, and balances still loading are said', () => {
  debtsCompany({ credit: -400 });
  UI.debtRound = 'all';
  let d = drawn();
  assert.deepEqual(d.panels, []);
  assert.match(d.html, /<b>All square<\/b>.*Nobody owes you a penny\./s);
  assert.deepEqual(d.figures, ['£0.00', '0', '£0.00']);
  assert.deepEqual(d.options, ['All areas']);

  BL.S.ledger = null;
  bump(BL.S);
  d = drawn();
  assert.match(d.html, /Loading balances…/);
  assert.doesNotMatch(d.html, /All square/, 'not said before the balances are in');
  BL.S.ledgerErr = 'offline';
  assert.doesNotMatch(drawn().html, /Loading balances…/, 'a failure is the banner above, not loading');
});

test('a payment recorded on the device moves Debts at once', () => {
  debtsCompany(BALANCES, [rec('payment_method', 'pm-cash', { name: 'Cash' })]);
  BL.pay('d2b', 'j2b', 900, 'pm-cash', '2026-03-01');
  assert.deepEqual(debtGroups()[0].debtors.map((d) => d.customer), ['d2']);
  BL.pay('d2', null, 300, 'pm-cash', '2026-03-01');
  assert.deepEqual(debtGroups().map((g) => g.name), ['Area 10', 'No area', 'Inactive']);
});
