import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rec } from '../../../data/bl/tests/records.js';
import { noteChange } from '../custwin/notes.js';
import { removeCustomerRecords, removeJobRecords } from '../remove/records.js';
import { customerQuestion, jobQuestion, jobRemovalText } from '../remove/texts.js';
import { page } from './page.js';

const outbox = (S) => S.outbox.map((e) => `${e.op.op} ${e.op.entity} ${e.op.uuid}`);

test('removing a customer: worksheet items, jobs, addresses, contacts, notes, then the customer; payments stay', () => {
  const { S } = page([
    rec('customer', 'c1', { name: 'Ann' }),
    rec('job', 'j1', { customer: 'c1' }),
    rec('job', 'j2', { customer: 'c1' }),
    rec('address', 'a1', { customer: 'c1' }),
    rec('contact', 'k1', { customer: 'c1' }),
    rec('note', 'n1', { customer: 'c1', body: 'dog' }),
    rec('worksheet', 'w1', { name: 'Mon' }),
    rec('worksheet_item', 'i1', { worksheet: 'w1', job: 'j2', position: 1 }),
    rec('worksheet_item', 'i2', { worksheet: 'w1', job: 'jo', position: 2 }),
    rec('event', 'p1', { kind: 'payment', customer: 'c1', job: 'j1', amount_pence: -500 }),
    rec('customer', 'c2', { name: 'Bo' }),
    rec('job', 'jo', { customer: 'c2' }),
  ]);
  removeCustomerRecords('c1');
  assert.deepEqual(outbox(S), [
    'delete worksheet_item i1', 'delete job j1', 'delete job j2', 'delete address a1', 'delete contact k1', 'delete note n1', 'delete customer c1',
  ]);
  assert.ok(BL.get('event', 'p1'), 'the payment stays');
  assert.ok(BL.get('job', 'jo') && BL.get('worksheet_item', 'i2'), 'another customer is untouched');
});

test('removing a job made offline leaves nothing to send for it', () => {
  const { S } = page([rec('customer', 'c1', { name: 'Ann' }), rec('worksheet', 'w1', { name: 'Mon' })]);
  const job = BL.upsert('job', BL.uuid(), { customer: 'c1', price_pence: 100 });
  BL.upsert('job', job, { price_pence: 200 });
  BL.addJobs('w1', [job]);
  removeJobRecords([job]);
  assert.deepEqual(S.outbox, []);
  assert.equal(BL.get('job', job), null);
});

test('the removal questions name the balance only when there is one, a credit with a minus sign', () => {
  page([]);
  const cases = [
    [jobQuestion('Ann', '4 Mill Lane', 0), 'Ann — 4 Mill Lane. Its history stays on the customer.'],
    [jobQuestion('Ann', '4 Mill Lane', -1250), 'Ann — 4 Mill Lane. Its history stays on the customer (it carries a balance of −£12.50).'],
    [customerQuestion('Ann', 0), 'Ann Their jobs, addresses, contacts and notes are removed. Payment history is kept.'],
    [
      customerQuestion('Ann', 2000),
      'Ann currently has a balance of £20.00, which will no longer appear under Debts. Their jobs, addresses, contacts and notes are removed. Payment history is kept.',
    ],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});

test('"Remove this job?" quotes the balance the job shows everywhere, money paid for no job taken off', () => {
  page([
    rec('customer', 'c1', { name: 'Ann' }),
    rec('address', 'a1', { customer: 'c1', house_no: '4', line1: 'Mill Lane', is_billing: true }),
    rec('job', 'j1', { customer: 'c1', created: '2024-01-01' }),
    rec('event', 'v1', { kind: 'complete', customer: 'c1', job: 'j1', entry_date: '2026-03-02', amount_pence: 9650 }),
    rec('event', 'p1', { kind: 'payment', customer: 'c1', entry_date: '2026-03-02', amount_pence: -1450 }),
  ]);
  assert.equal(BL.jobBalance('j1'), 9650, 'the job\'s own balance');
  assert.equal(BL.shownBalance('j1'), 8200, 'what every screen shows');
  assert.equal(jobRemovalText('j1'), 'Ann — 4 Mill Lane. Its history stays on the customer (it carries a balance of £82.00).');
  assert.equal(jobRemovalText('gone'), null);
});

test('saving notes: emptied or ticked Remove removes, surrounding spaces change nothing', () => {
  const stored = { body: 'Gate code 1234 ', print_on_list: true };
  const typed = { body: 'Gate code 1234', print: true, remove: false };
  const cases = [
    ['unchanged', stored, typed, {}],
    ['only surrounding spaces differ', stored, { ...typed, body: '  Gate code 1234\n' }, {}],
    ['emptied', stored, { ...typed, body: '' }, 'remove'],
    ['only spaces left', stored, { ...typed, body: '   ' }, 'remove'],
    ['Remove ticked wins over a changed text', stored, { ...typed, body: 'Gate code 9', remove: true }, 'remove'],
    ['a changed text is sent trimmed', stored, { ...typed, body: ' Gate code 9 ' }, { body: 'Gate code 9' }],
    ['the worksheet box unticked', stored, { ...typed, print: false }, { print_on_list: false }],
    ['no stored mark counts as unticked', { body: 'x' }, { body: 'x', print: false, remove: false }, {}],
    ['ticked where none was stored', { body: 'x' }, { body: 'x', print: true, remove: false }, { print_on_list: true }],
  ];
  for (const [why, s, t, want] of cases) assert.deepEqual(noteChange(s, t), want, why);
});
