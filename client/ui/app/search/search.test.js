import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { bump } from '../../../data/bl/state.js';
import { page } from '../../forms/tests/page.js';
import { findCustomers, searchTerms } from './find.js';
import { hayFor } from './haystack.js';
import { searchView } from './search.js';

const customer = (id, data) => rec('customer', id, data);
const address = (cust, data) => rec('address', `a-${cust}`, { customer: cust, is_billing: true, ...data });
const contact = (id, cust, data) => rec('contact', id, { customer: cust, ...data });

function town() {
  return page([
    customer('c1', { name: 'Ann Baker' }),
    address('c1', { house_no: '12', line1: 'Mill Lane', town: 'Cupar', postcode: 'KY15 4AA' }),
    contact('k1', 'c1', { first_name: 'Ann', last_name: 'Baker', phone: '01334 652000', email: 'ann@example.com', is_primary: true }),
    customer('c2', { company_name: 'Café Zoë' }),
    customer('c3', {}),
    address('c3', { house_no: 7, line1: 'Rose Street', line2: 'Flat 2' }),
    customer('c4', { name: 'Bob Stone' }),
    rec('job', 'j4', { customer: 'c4', status: 'Active' }),
    rec('note', 'n4', { customer: 'c4', job: 'j4', body: 'Beware of the dog, Rufus' }),
    rec('note', 'n4b', { customer: 'c4', body: 'Pays by cheque' }),
    customer('c5', { name: 'Ann Other' }),
    contact('k5', 'c5', { first_name: 'Maria', last_name: 'Lopez', mobile: '07700 900123' }),
  ]);
}

test('a search finds every term, in any order, across fields and inside words', () => {
  town();
  const cases = [
    ['ann', ['c1', 'c5']],
    ['baker ann', ['c1']],
    ['ANN   baker', ['c1']],
    ['mill ky15', ['c1']],
    ['12 mill', ['c1']],
    ['ill la', ['c1']],
    ['ann@example', ['c1']],
    ['01334 652000', ['c1']],
    ['01334652000', []],
    ['café', ['c2']],
    ['CAFÉ ZOË', ['c2']],
    ['cafe', []],
    ['7 rose', ['c3']],
    ['flat 2', ['c3']],
    ['rufus', ['c4']],
    ['cheque stone', ['c4']],
    ['lopez 900123', ['c5']],
    ['maria ann', ['c5']],
    ['ann rufus', []],
  ];
  for (const [q, want] of cases) assert.deepEqual(findCustomers(searchTerms(q)).ids, want, q);
});

test('fewer than two letters is a prompt, not a search', () => {
  town();
  for (const q of ['', 'a', '  b  ', ' ']) {
    assert.equal(searchTerms(q), null, `"${q}"`);
    const view = searchView(q);
    assert.equal(view.count, '');
    assert.match(view.html, /<b>Search your customers<\/b>.*Type at least two letters to begin\./s);
  }
});

test('the count and the table: one match, none, and a cut-off after 300 shown as "300+"', () => {
  const many = (n) => Array.from({ length: n }, (_, i) => customer(`s${String(i).padStart(3, '0')}`, { name: `Smith ${i}` }));
  const cases = [
    [1, '1 match', 1],
    [299, '299 matches', 299],
    [300, '300+ matches', 300],
    [350, '300+ matches', 300],
  ];
  for (const [n, count, rows] of cases) {
    page(many(n));
    const view = searchView('smith');
    assert.equal(view.count, count, `${n} customers`);
    assert.equal(view.html.match(/<tr data-act="editcust"/g).length, rows, `${n} customers`);
  }
  page(many(350));
  assert.deepEqual(findCustomers(['smith']).ids.slice(0, 2), ['s000', 's001'], 'taken in the model order');

  town();
  const none = searchView('Zebra <b>');
  assert.equal(none.count, '0 matches');
  assert.match(none.html, /<b>No matches<\/b>.*Nothing found for “Zebra &lt;b&gt;”\./s, 'the query as typed, escaped');
});

test('a result row shows the name, address with postcode, the balance and the two buttons', () => {
  page([
    customer('c1', { name: 'Ann Baker' }),
    address('c1', { house_no: '12', line1: 'Mill Lane', town: 'Cupar', postcode: 'KY15 4AA' }),
    customer('c2', { name: 'Ann Credit' }),
    customer('c3', { name: 'Ann Zero' }),
  ]);
  BL.S.ledger = { customers: { c1: 1250, c2: -500 } };
  bump(BL.S);
  const rows = searchView('ann').html.split('<tr data-act="editcust"').slice(1);
  assert.match(rows[0], /12 Mill Lane, Cupar · KY15 4AA/);
  assert.match(rows[0], /<span class="amt owe">£12\.50<\/span>/);
  assert.match(rows[0], /data-act="opencust" data-cu="c1">Maintain<.*data-act="paycust" data-cu="c1">Pay</s);
  assert.match(rows[1], /<td class="c-addr blank">—<\/td>/);
  assert.match(rows[1], /<span class="amt cr">£5\.00 <span class="crtag"/);
  assert.match(rows[2], /<span class="amt zero">—<\/span>/);
});

test('the haystacks are dropped whenever the model version moves', () => {
  town();
  assert.equal(findCustomers(['window']).ids.length, 0);
  const before = hayFor('c5');
  assert.equal(hayFor('c5'), before);
  BL.upsert('note', 'n5', { customer: 'c5', body: 'Back windows only' });
  assert.match(hayFor('c5'), /back windows only/);
  assert.deepEqual(findCustomers(['window']).ids, ['c5']);
  BL.upsert('customer', 'c5', { name: 'Annie Other' });
  assert.deepEqual(findCustomers(['annie']).ids, ['c5']);
});
