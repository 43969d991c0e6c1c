import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { company, rec, WORKER } from '../../../data/bl/tests/records.js';
import { penceOf } from '../kit/amount.js';
import { placeBox } from '../kit/place.js';
import { methodToPreselect } from './payform.js';
import { eodHint, eodPaySuggestion, workerDue } from './suggest.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

test('a box goes below its button, above it when it does not fit, and stays 10 from every edge', () => {
  const view = { W: 1240, H: 860 };
  const box = { w: 290, h: 300 };
  const at = (top, left, height = 30) => ({ top, bottom: top + height, left });
  const cases = [
    // button, window, box, may go above, expected top and left
    ['room below', at(100, 200), view, box, true, { top: 136, left: 200 }],
    ['no room below, room above', at(700, 200), view, box, true, { top: 394, left: 200 }],
    ['no room below, visit box never goes above', at(700, 200), view, box, false, { top: 550, left: 200 }],
    ['exactly fits below', at(514, 200), view, box, true, { top: 550, left: 200 }],
    ['one unit too low goes above', at(515, 200), view, box, true, { top: 209, left: 200 }],
    ['room neither side: pushed up from the bottom', at(250, 200), { W: 1240, H: 520 }, box, true, { top: 210, left: 200 }],
    ['box taller than the window keeps 10 from the top', at(20, 200), { W: 390, H: 250 }, box, true, { top: 10, left: 90 }],
    ['near the right edge', at(100, 1100), view, box, true, { top: 136, left: 940 }],
    ['phone width, button at the right', at(400, 300), { W: 390, H: 844 }, box, true, { top: 436, left: 90 }],
    ['off the left edge', at(100, -40), view, box, true, { top: 136, left: 10 }],
    ['above would come within 10 of the top', at(310, 5), { W: 390, H: 600 }, box, true, { top: 290, left: 10 }],
    ['button scrolled out of sight below the window', at(1300, 40), { W: 390, H: 844 }, box, true, { top: 534, left: 40 }],
  ];
  for (const [what, r, v, b, mayGoAbove, want] of cases) {
    assert.deepEqual(placeBox(r, v, b, { mayGoAbove }), want, what);
  }
});

test('typed amounts become whole pence, and unreadable text none', () => {
  const cases = [['12.50', 1250], ['£1,234.5', 123450], ['0', 0], ['0.005', 1], ['-3', -300], ['', NaN], ['abc', NaN], ['12.345', 1235]];
  for (const [text, want] of cases) assert.deepEqual(penceOf(text), want, text);
});

// One customer with a job priced £12.00 on the work date.
const DAY = '2026-03-09';
function shop(events, { session } = {}) {
  const made = company([
    rec('customer', 'c1', { name: 'Ann Lee' }),
    rec('job', 'j1', { customer: 'c1', price_pence: 1200, frequency_weeks: 4, next_due: DAY, status: 'Active', created: '2024-01-01' }),
    rec('worksheet', 'w1', { name: 'Monday' }),
    rec('worksheet_item', 'i1', { worksheet: 'w1', job: 'j1', position: 1 }),
    ...events,
  ], session ? { session } : {});
  globalThis.BL = made.core;
  return made.core;
}
const earlierVisit = (pence) =>
  rec('event', 'old', { kind: 'complete', customer: 'c1', job: 'j1', worksheet: 'w1', entry_date: '2026-02-09', amount_pence: pence, signoff: 's1' });

test('End of Day suggests everything owed on the job with today counted once', () => {
  const cases = [
    // what, earlier balance, today's ticks, suggestion, hint
    ['owed earlier, not ticked yet (worked example)', 1000, [], 2200,
      'Includes £10.00 owed from earlier visits plus £12.00 for today.'],
    ['owed earlier, ticked done', 1000, ['complete'], 2200,
      'Includes £10.00 owed from earlier visits plus £12.00 for today.'],
    ['owed earlier, marked not done', 1000, ['skip'], 1000, ''],
    ['nothing earlier, not ticked', 0, [], 1200, ''],
    ['credit covers today', -1500, [], 0, 'Nothing due — £15.00 credit on account covers today.'],
    ['credit covers today, ticked done', -1500, ['complete'], 0, 'Nothing due — £15.00 credit on account covers today.'],
    ['credit taken off', -500, [], 700, '£5.00 credit on account has been taken off.'],
    ['credit and not done', -500, ['skip'], 0, 'Nothing due — £5.00 credit on account covers today.'],
  ];
  for (const [what, earlier, kinds, amount, hint] of cases) {
    const before = earlier > 0 ? [earlierVisit(earlier)] : earlier < 0
      ? [rec('event', 'pay', { kind: 'payment', customer: 'c1', job: 'j1', entry_date: '2026-02-01', amount_pence: earlier })]
      : [];
    const core = shop(before);
    for (const kind of kinds) core.tick('w1', 'j1', kind, { date: DAY });
    const s = eodPaySuggestion('j1', DAY);
    assert.equal(s.amount, amount, what);
    assert.equal(eodHint(s), hint, what);
  }
});

test('a day price is what today adds', () => {
  const core = shop([earlierVisit(1000)]);
  core.upsert('job', 'j1', { day_price_pence: 600, day_price_date: DAY });
  assert.equal(eodPaySuggestion('j1', DAY).amount, 1600);
  assert.equal(eodPaySuggestion('j1', '2026-03-10').amount, 2200, 'on another day the usual price');
});

test('a worker is shown only what the server says is owed on the one job', () => {
  const cases = [
    // what, answer, today's tick, amount, hint, method
    ['job left out of the answer', { jobs: {} }, null, 0, 'The amount owed is not shown for this job: enter what was received.', null],
    ['owed, not ticked yet', { jobs: { j1: 500 }, methods: { c1: 'pm1' } }, null, 1700, 'Owed on this job, including today’s visit.', 'pm1'],
    ['owed, ticked done', { jobs: { j1: 1700 } }, 'complete', 1700, 'Owed on this job.', null],
    ['marked not done', { jobs: { j1: 500 } }, 'skip', 500, 'Owed on this job.', null],
    ['in credit beyond today', { jobs: { j1: -2000 } }, null, 0, 'Nothing owed — £8.00 in credit.', null],
    ['exactly settled', { jobs: { j1: 0 } }, 'complete', 0, 'Nothing owed.', null],
  ];
  for (const [what, answer, kind, pence, hint, method] of cases) {
    const core = shop([], { session: WORKER });
    if (kind) core.tick('w1', 'j1', kind, { date: DAY });
    assert.deepEqual(workerDue(answer, 'j1', 'c1', DAY), { pence, hint, method }, what);
  }
});

test('the method preselected: the office falls back to the first method, a worker to none', () => {
  const core = shop([
    rec('payment_method', 'cash', { name: 'Cash', sort_order: 1 }),
    rec('payment_method', 'bank', { name: 'Bank transfer', sort_order: 2 }),
    rec('event', 'p0', { kind: 'payment', customer: 'c1', entry_date: '2026-02-01', amount_pence: -100, payment_method: 'bank' }),
  ]);
  const methods = core.payMethods();
  const cases = [
    // what, options, preselected
    ['office, no method given: how the customer last paid', { customer: 'c1' }, 'bank'],
    ['office, a method given', { customer: 'c1', method: 'cash' }, 'cash'],
    ['office, none given', { customer: 'c1', method: null }, 'cash'],
    ['office, a method the company no longer has', { customer: 'c1', method: 'gone' }, 'cash'],
    ['worker, the customer’s usual method', { customer: 'c1', method: 'bank', simple: true }, 'bank'],
    ['worker, no usual method', { customer: 'c1', method: null, simple: true }, null],
    ['worker, a usual method the company no longer has', { customer: 'c1', method: 'gone', simple: true }, null],
  ];
  for (const [what, o, want] of cases) assert.equal(methodToPreselect(o, methods), want, what);
});
