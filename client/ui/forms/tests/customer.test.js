import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { nameToStore, saveCustomer } from '../customer/save.js';
import { dialog, page, queued } from './page.js';

const EMPTY = { f_company: '', f_first: '', f_last: '', f_phone: '', f_mobile: '', f_email: '', f_house: '', f_line1: '', f_line2: '', f_town: '', f_county: '', f_post: '' };
const form = (typed) => dialog({ ...EMPTY, ...typed });

test('the name to store: the person, else the company, else the name the customer already has', () => {
  const cases = [
    ['Ann', 'Lee', 'Acme', 'Old', 'Ann Lee'],
    ['', 'Lee', '', 'Old', 'Lee'],
    ['Ann', '', 'Acme', '', 'Ann'],
    ['', '', 'Acme', 'Old', 'Acme'],
    ['', '', '', ' Old ', 'Old'],
    ['', '', '', undefined, ''],
  ];
  for (const [first, last, company, stored, want] of cases) {
    assert.equal(nameToStore(first, last, company, stored), want, [first, last, company, stored].join('/'));
  }
});

test('a new customer with only a street: a reference, one billing address, no contact, in that order', () => {
  const { S } = page([]);
  const id = saveCustomer(form({ f_line1: ' Mill Lane ' }), null);
  assert.deepEqual(queued(S), [
    ['customer', { reference: '' }],
    ['address', { customer: id, is_billing: true, line1: 'Mill Lane' }],
  ]);
  assert.equal(BL.row(BL.list('job')[0]?.uuid), null, 'no job was made');
  assert.equal(S.outbox[0].op.uuid, id);
});

test('a new customer with a name and contact details: customer, address, contact', () => {
  const { S } = page([]);
  const id = saveCustomer(form({ f_first: 'Ann', f_last: 'Lee', f_company: 'Lee Ltd', f_mobile: '07700', f_house: '4' }), null);
  assert.deepEqual(queued(S), [
    ['customer', { name: 'Ann Lee', company_name: 'Lee Ltd' }],
    ['address', { customer: id, is_billing: true, house_no: '4' }],
    ['contact', { customer: id, is_primary: true, first_name: 'Ann', last_name: 'Lee', mobile: '07700' }],
  ]);
});

test('nothing to name the customer by: the message, and nothing queued', () => {
  const { S } = page([]);
  const dlg = form({ f_town: 'Leeds', f_phone: '0113' });
  assert.equal(saveCustomer(dlg, null), false);
  assert.equal(dlg.message(), 'Enter a name, a company or a street address.');
  assert.deepEqual(S.outbox, []);
  assert.notEqual(saveCustomer(form({ f_house: '7' }), null), false, 'a house alone is enough');
});

const ANN = [
  rec('customer', 'c1', { name: 'Mrs A. Lee' }),
  rec('address', 'a1', { customer: 'c1', house_no: '1', line1: 'High St ' }),
  rec('address', 'a2', { customer: 'c1', house_no: '9', line1: 'Bill Rd', is_billing: true }),
  rec('contact', 'k1', { customer: 'c1', first_name: 'Ann', last_name: 'Lee', mobile: '07700' }),
];
const ANN_FORM = { f_first: 'Ann', f_last: 'Lee', f_mobile: '07700', f_house: '9', f_line1: 'Bill Rd' };

test('an existing customer: only what changed, on the billing address and the only contact', () => {
  const cases = [
    ['the person name replaces an imported name, even with nothing typed', ANN, {}, [['customer', 'c1', { name: 'Ann Lee' }]]],
    ['clearing the mobile', ANN, { f_mobile: '' }, [['customer', 'c1', { name: 'Ann Lee' }], ['contact', 'k1', { mobile: null }]]],
    [
      'both names cleared with a company: the company becomes the name',
      [rec('customer', 'c1', { name: 'Ann Lee' }), ...ANN.slice(1)],
      { f_first: '', f_last: '', f_company: 'Lee Ltd' },
      [['customer', 'c1', { name: 'Lee Ltd', company_name: 'Lee Ltd' }], ['contact', 'k1', { first_name: null, last_name: null }]],
    ],
    [
      'both names cleared and no company: the name is kept',
      [rec('customer', 'c1', { name: 'Ann Lee' }), ...ANN.slice(1)],
      { f_first: '', f_last: '' },
      [['contact', 'k1', { first_name: null, last_name: null }]],
    ],
    ['a saved form that follows every rule queues nothing', [rec('customer', 'c1', { name: 'Ann Lee' }), ...ANN.slice(1)], {}, []],
    [
      'stored spaces are trimmed away at the next save',
      [rec('customer', 'c1', { name: 'Ann Lee' }), rec('address', 'a1', { customer: 'c1', house_no: '1', line1: 'High St ' }), ANN[3]],
      { f_house: '1', f_line1: 'High St' },
      [['address', 'a1', { line1: 'High St' }]],
    ],
    [
      'no address yet: a new billing address',
      [rec('customer', 'c1', { name: 'Ann Lee' }), ANN[3]],
      { f_house: '', f_line1: '', f_town: 'York' },
      [['address', 'new', { customer: 'c1', is_billing: true, town: 'York' }]],
    ],
  ];
  for (const [why, records, typed, want] of cases) {
    const { S } = page(records);
    assert.equal(saveCustomer(form({ ...ANN_FORM, ...typed }), 'c1'), 'c1', why);
    const got = S.outbox.map((e) => [e.op.entity, want.some(([, id]) => id === 'new') ? 'new' : e.op.uuid, e.op.patch]);
    assert.deepEqual(got, want, why);
  }
});

test('the notices choice: a new customer needs an address for it, an existing one changes only when the box does', () => {
  const NEW = { f_first: 'Ann', f_email: 'ann@example.com' };
  const fresh = [
    ['ticked with an address', { ...NEW, f_notices: true }, true],
    ['cleared with an address', { ...NEW, f_notices: false }, undefined],
    ['ticked without an address', { ...NEW, f_email: '', f_notices: true }, undefined],
  ];
  for (const [why, typed, want] of fresh) {
    const { S } = page([]);
    saveCustomer(form(typed), null);
    assert.equal(S.outbox[0].op.patch.notices_email, want, why);
  }
  const stored = (choice) => [rec('customer', 'c1', { name: 'Ann Lee', ...choice }), ...ANN.slice(1)];
  const existing = [
    ['never chosen, left clear', stored({}), false, []],
    ['never chosen, ticked', stored({}), true, [{ notices_email: true }]],
    ['on, left ticked', stored({ notices_email: true }), true, []],
    ['on, cleared', stored({ notices_email: true }), false, [{ notices_email: false }]],
  ];
  for (const [why, records, ticked, want] of existing) {
    const { S } = page(records);
    saveCustomer(form({ ...ANN_FORM, f_notices: ticked }), 'c1');
    assert.deepEqual(S.outbox.filter((e) => e.op.entity === 'customer').map((e) => e.op.patch), want, why);
  }
});

test("the customer's language for notices: kept when chosen, cleared back to the company's, untouched otherwise", () => {
  const { S } = page([]);
  saveCustomer(form({ f_first: 'Ann', f_lang: 'de' }), null);
  assert.equal(S.outbox[0].op.patch.language, 'de', 'a new customer starts with the chosen language');
  const stored = (language) => [rec('customer', 'c1', { name: 'Ann Lee', ...language }), ...ANN.slice(1)];
  const existing = [
    ['none, left', stored({}), '', []],
    ['none, chosen', stored({}), 'fr', [{ language: 'fr' }]],
    ['chosen, kept', stored({ language: 'fr' }), 'fr', []],
    ["chosen, back to the company's", stored({ language: 'fr' }), '', [{ language: null }]],
  ];
  for (const [why, records, chosen, want] of existing) {
    const { S: s } = page(records);
    saveCustomer(form({ ...ANN_FORM, f_lang: chosen }), 'c1');
    assert.deepEqual(s.outbox.filter((e) => e.op.entity === 'customer').map((e) => e.op.patch), want, why);
  }
});
