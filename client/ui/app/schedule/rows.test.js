import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { WORKER, company, rec } from '../../../data/bl/tests/records.js';
import { adminRowHTML } from './adminrow.js';
import { rowHTML } from './workerrow.js';
import { registerScreens } from '../frame/registry.js';
import { tickingPart } from '../ticking/index.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));
registerScreens([tickingPart]); // the paid marks the rows read

const DAY = '2026-03-09';
const ME = WORKER.user_id;

function sheetWith(events) {
  const { core } = company([
    rec('customer', 'c1', { name: 'Ann <Lee>' }),
    rec('address', 'a1', { customer: 'c1', house_no: '1', line1: 'High St', postcode: 'KY1 1AB' }),
    rec('contact', 'k1', { customer: 'c1', mobile: '07700 900-123', is_primary: true }),
    rec('job', 'j1', { customer: 'c1', status: 'Active', price_pence: 1500, next_due: DAY }),
    rec('payment_method', 'pm1', { name: 'Cash' }),
    ...events.map(([id, data]) => rec('event', id, { job: 'j1', customer: 'c1', entry_date: DAY, ...data })),
  ], { session: WORKER });
  core.S.names = { 'u-bob': 'Bob' };
  globalThis.BL = core;
}

const attrs = (html, act) => html.match(new RegExp(`<button[^>]*data-act="${act}"[^>]*>`))?.[0] ?? null;

test('a worker may undo only their own tick, until sign-off or hand-in', () => {
  const perms = { record_payments: true, edit_customers: false };
  const cases = [
    // events, locked, tick button wanted (act, disabled, title), actions
    [[], false, ['tick', false, null], ['skip', 'wpay']],
    [[['e', { kind: 'complete', actor: ME }]], false, ['untick', false, 'Tap to undo'], ['wpay']],
    [[['e', { kind: 'complete', actor: 'u-bob' }]], false, ['untick', true, 'Ticked by Bob'], ['wpay']],
    [[['e', { kind: 'complete', actor: ME, signoff: 's1' }]], false, ['untick', true, 'Signed off'], ['wpay']],
    [[['e', { kind: 'skip', actor: ME }]], false, ['tick', false, null], ['untick', 'wpay']],
    [[['e', { kind: 'skip', actor: 'u-bob' }]], false, ['tick', true, null], ['wpay']],
    [[['e', { kind: 'complete', actor: ME }]], true, ['untick', true, 'Tap to undo'], []],
    [[['e', { kind: 'complete', actor: ME, entry_date: '2026-03-02' }]], false, ['tick', false, null], ['skip', 'wpay']],
  ];
  for (const [events, locked, [act, disabled, title], actions] of cases) {
    sheetWith(events);
    const html = rowHTML('w1', 'j1', DAY, locked, perms);
    const label = JSON.stringify({ events, locked });
    const tick = attrs(html.split('<td class="c-det">')[0], act);
    assert.ok(tick, `${label}: ${act}`);
    assert.equal(tick.includes(' disabled'), disabled, `${label}: disabled`);
    if (title) assert.match(tick, new RegExp(`title="${title}"`), label);
    const acts = [...html.split('<td class="c-act">')[1].matchAll(/data-act="(\w+)"/g)].map((m) => m[1]);
    assert.deepEqual(acts, actions, `${label}: actions`);
  }
});

test('rows escape what they show and read the day\'s price, phone and payments', () => {
  sheetWith([['p1', { kind: 'payment', amount_pence: -1500, payment_method: 'pm1' }], ['p2', { kind: 'payment', amount_pence: -500 }]]);
  const worker = rowHTML('w1', 'j1', DAY, false, { record_payments: false, edit_customers: true });
  assert.match(worker, /<b>Ann &lt;Lee&gt;<\/b> — 1 High St, KY1 1AB/);
  assert.match(worker, /href="tel:07700900123"/);
  assert.match(worker, /<span class="chip price">15\.00<\/span>/);
  assert.match(worker, /data-act="wedit"/);
  assert.doesNotMatch(worker, /Ann <Lee>/);

  const admin = adminRowHTML('w1', 'j1', 0, DAY, false);
  assert.match(admin, /class="wr over"/, "a date before today");
  assert.match(admin, /1 High St - Ann &lt;Lee&gt;/);
  assert.match(admin, /class="chip pay" data-act="payedit" data-ev="p1" title="Click to change the amount or how it was paid"><svg class="icon icon-tick"[^>]*>.*?<\/svg>Cash £15\.00</);
  assert.match(admin, /class="chip pay nomethod" data-act="payedit" data-ev="p2" title="No payment method recorded\. Click to set it"><svg class="icon icon-tick"[^>]*>.*?<\/svg>No method £5\.00</);
  assert.match(admin, /title="Click to change the price for this day">15\.00</);
  BL.upsert('job', 'j1', { day_price_pence: 2000, day_price_date: DAY });
  assert.match(adminRowHTML('w1', 'j1', 0, DAY, false), /class="pricecell dayprice">.*title="Price for this day only \(the job’s usual price is £15\.00\)\. Click to change the price for this day">20\.00</);
});
