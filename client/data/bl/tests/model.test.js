import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ADMIN, WORKER, company, confirm, rec } from './records.js';
import { accountRoutes, SIGNIN } from './harness.js';

const JOB = { customer: 'c1', price_pence: 1500, frequency_weeks: 4, next_due: '2025-03-03', status: 'Active' };

test('a job created offline and changed twice shows once, all changes applied in order', () => {
  const { core, S } = company([]);
  const id = core.upsert('job', 'j-new', { customer: 'c1', price_pence: 1000, description: 'side gate' });
  core.upsert('job', id, { price_pence: 1200 });
  core.upsert('job', id, { description: null, status: 'Active' });
  const jobs = core.list('job');
  assert.equal(jobs.length, 1);
  assert.deepEqual(jobs[0].data, { customer: 'c1', price_pence: 1200, status: 'Active' });
  assert.equal(jobs[0].local, true);
  assert.equal(jobs[0].version, 0);
  assert.equal(jobs[0].by, ADMIN.user_id);
  assert.equal(S.outbox.length, 3);
  assert.ok(S.outbox.every((e, i) => e.n === i + 1 && e.op.op_id && e.op.uuid === id));
});

test('the model is built once per version; a queued change, a visit too, is layered on it', () => {
  const { core, S } = company([rec('job', 'j1', JOB), rec('customer', 'c1', { name: 'Ann' })]);
  const first = core.model();
  core.get('job', 'j1');
  core.list('job');
  assert.equal(core.model(), first);
  const ver = S.ver;
  core.upsert('job', 'j1', { price_pence: 1 });
  assert.equal(core.model(), first);
  assert.equal(S.ver, ver + 1);
  assert.equal(core.get('job', 'j1').data.price_pence, 1);
  core.upsert('event', 'e1', { kind: 'payment', customer: 'c1', job: 'j1', amount_pence: -100 });
  assert.equal(core.model(), first);
  assert.equal(core.customerBalance('c1'), -100);
});

test('changes layered on a built model leave it as a rebuild would', () => {
  const base = () => [
    rec('customer', 'c1', { name: 'Ann' }),
    rec('address', 'a1', { customer: 'c1', line1: 'High St' }),
    rec('job', 'j1', JOB),
    rec('worksheet', 'w1', { name: 'Mon', position: 1 }),
    rec('worksheet_item', 'i1', { worksheet: 'w1', job: 'j1', position: 1 }),
    rec('event', 'e1', { kind: 'complete', job: 'j1', customer: 'c1', entry_date: '2025-03-03', amount_pence: 1500 }),
  ];
  const cases = [
    ['a new customer with an address', (c) => c.upsertMany([['customer', 'c2', { name: 'Bo' }], ['address', 'a2', { customer: 'c2', line1: 'Low Rd' }]])],
    ['a field cleared and one changed', (c) => c.upsert('job', 'j1', { price_pence: 900, frequency_weeks: null })],
    ['a confirmed record deleted', (c) => c.remove('address', 'a1')],
    ['a job taken off its worksheet', (c) => c.remove('worksheet_item', 'i1')],
    ['the same record changed twice', (c) => (c.upsert('customer', 'c1', { name: 'Anne' }), c.upsert('customer', 'c1', { phone: '1' }))],
  ];
  const view = (c) => ({
    by: [...c.model().by].map(([entity, recs]) => [entity, [...recs.values()].map((r) => [r.uuid, r.data, r.local ?? false])]),
    ci: [...c.custIdx().addr].map(([cust, list]) => [cust, list.map((r) => r.uuid)]),
    sheets: c.worksheets().map((w) => [w.id ?? w.uuid, w.jobs]),
    balance: c.customerBalance('c1'),
  });
  for (const [name, change] of cases) {
    const { core, S } = company(base());
    core.model();
    core.custIdx();
    core.worksheets();
    change(core);
    const layered = view(core);
    S.idx = null;
    assert.deepEqual(layered, view(core), name);
  }
});

test('records deleted offline leave every list, events their job list too', () => {
  const { core } = company([
    rec('job', 'j1', JOB),
    rec('event', 'e1', { kind: 'complete', job: 'j1', customer: 'c1', entry_date: '2025-03-03', amount_pence: 1500 }),
    rec('event', 'e2', { kind: 'payment', job: 'j1', customer: 'c1', entry_date: '2025-03-03', amount_pence: -1500 }),
  ]);
  assert.equal(core.eventsAll('j1').length, 2);
  core.remove('event', 'e1');
  assert.equal(core.get('event', 'e1'), null);
  assert.deepEqual(core.eventsAll('j1').map((e) => e.uuid), ['e2']);
  assert.equal(core.hasCompleted('j1'), false);
  core.remove('job', 'j1');
  assert.deepEqual(core.list('job'), []);
  assert.equal(core.row('j1'), null);
});

test('an accepted change shows until a confirmed copy of at least its version arrives', async () => {
  // the real sync round: the push is accepted as version 2, the first pull
  // page still brings version 1, the second brings version 2
  const seen = [];
  let page = 0;
  const route = accountRoutes((req) => {
    if (req.path === '/sync/push') {
      return { body: { results: req.body.ops.map((o) => ({ op_id: o.op_id, status: 'ok', version: 2 })) } };
    }
    seen.push(core.get('job', 'j1').data.price_pence);
    page += 1;
    const v = page === 1 ? 1 : 2;
    const price = v === 1 ? 1500 : 1800;
    const changes = [{ entity: 'job', uuid: 'j1', version: v, seq: 10 + page, data: { ...JOB, price_pence: price } }];
    return { body: { changes, next_since: 10 + page, epoch: 1, more: page === 1 } };
  });
  const { core, S } = company([rec('job', 'j1', JOB)], { route, session: SIGNIN });
  core.upsert('job', 'j1', { price_pence: 1800 });
  const during = [];
  core.on(() => during.push(core.get('job', 'j1').data.price_pence));
  await core.sync();
  // before the first page, between the pages: the accepted change
  assert.deepEqual(seen, [1800, 1800]);
  assert.ok(during.every((p) => p === 1800), `never the old price: ${during}`);
  assert.equal(S.acked.length, 0);
  const shown = core.get('job', 'j1');
  assert.equal(shown.data.price_pence, 1800);
  assert.equal(shown.local, undefined);
  assert.equal(shown.version, 2);
});

test('an accepted change is passed over once confirmed; an accepted delete once the record is gone', () => {
  const { core, S } = company([rec('job', 'j1', JOB, 3), rec('job', 'j2', JOB, 1)]);
  S.acked = [
    { n: 1, a: 3, op: { op_id: 'o1', entity: 'job', uuid: 'j1', op: 'upsert', patch: { price_pence: 9 } } },
    { n: 2, a: 2, op: { op_id: 'o2', entity: 'job', uuid: 'j2', op: 'delete' } },
  ];
  S.idx = null;
  assert.equal(core.get('job', 'j1').data.price_pence, 1500, 'version 3 is already here');
  assert.equal(core.get('job', 'j2'), null, 'the delete still shows');
  S.recs.delete('job|j2');
  S.idx = null;
  assert.equal(core.get('job', 'j2'), null);
});

test('ticks: provisional fields, effective next due before and after sign-off', () => {
  const { core, S } = company(
    [
      rec('job', 'j1', { ...JOB, day_price_pence: 700, day_price_date: '2025-03-17' }),
      rec('event', 'e1', { kind: 'complete', job: 'j1', customer: 'c1', entry_date: '2025-03-03', new_next: '2025-03-31', amount_pence: 1500 }),
    ],
    { session: WORKER },
  );
  assert.equal(core.effectiveNext('j1'), '2025-03-31', 'the open tick rules, not next_due');

  const t1 = core.tick('ws1', 'j1', 'complete', { date: '2025-03-10', newNext: '2025-12-25' });
  assert.deepEqual(S.outbox.at(-1).op.patch, {
    kind: 'complete',
    job: 'j1',
    worksheet: 'ws1',
    entry_date: '2025-03-10',
    new_next: '2025-12-25',
  });
  const d1 = core.get('event', t1).data;
  // a worker's chosen date never stands for a visit done
  assert.deepEqual(
    { customer: d1.customer, actor: d1.actor, prev_due: d1.prev_due, amount_pence: d1.amount_pence, new_next: d1.new_next },
    { customer: 'c1', actor: 'u-worker', prev_due: '2025-03-31', amount_pence: 1500, new_next: '2025-04-07' },
  );
  assert.equal(core.effectiveNext('j1'), '2025-04-07');

  const t2 = core.tick('ws1', 'j1', 'complete', { date: '2025-03-17' });
  const d2 = core.get('event', t2).data;
  assert.equal(d2.amount_pence, 700, 'the one-day price');
  assert.equal(d2.prev_due, '2025-04-07');
  assert.equal(core.effectiveNext('j1'), '2025-04-14', 'the later tick wins');
  assert.deepEqual(core.ticks('j1').map((e) => e.uuid), ['e1', t1, t2]);
  assert.equal(core.row('j1').next, '2025-04-14');
  // on the same day the later tick wins; a skip's chosen later date stands
  const t3 = core.tick('ws1', 'j1', 'skip', { date: '2025-03-17', newNext: '2025-06-02' });
  assert.equal(core.effectiveNext('j1'), '2025-06-02');
  core.untick(t3);

  // End of Day: every tick signed off and the job's own date moved on
  S.outbox = [];
  confirm(core, [
    rec('job', 'j1', { ...JOB, next_due: '2025-04-14' }, 2),
    rec('event', 'e1', { kind: 'complete', job: 'j1', entry_date: '2025-03-03', new_next: '2025-03-31', signoff: 's1' }, 2),
  ]);
  assert.equal(core.effectiveNext('j1'), '2025-04-14');
  confirm(core, [rec('job', 'j1', { ...JOB, next_due: '2025-05-01' }, 3)]);
  assert.equal(core.effectiveNext('j1'), '2025-05-01', 'a signed-off tick no longer decides');
});

test("skips and an admin's chosen date", () => {
  const { core } = company([rec('job', 'j1', JOB)]);
  const cases = [
    // kind, chosen date, provisional next due
    ['complete', '2025-12-25', '2025-12-25'], // an admin's chosen date stands
    ['complete', undefined, '2025-04-07'],
    ['skip', undefined, '2025-04-07'], // counted from the work day like a visit done
    ['skip', '2025-03-20', '2025-03-20'],
    ['skip', '2025-03-10', '2025-04-07'], // not after the work day: the rules decide, as on the server
  ];
  for (const [kind, newNext, want] of cases) {
    const id = core.tick('ws1', 'j1', kind, { date: '2025-03-10', newNext });
    const d = core.get('event', id).data;
    assert.equal(d.new_next, want, `${kind} ${newNext}`);
    assert.equal(d.amount_pence, kind === 'skip' ? 0 : 1500);
    core.untick(id);
    assert.equal(core.get('event', id), null);
  }
  // a date no caller should send still lets the model be built
  const odd = core.tick('ws1', 'j1', 'complete', { date: '2025-02-30' });
  assert.equal(core.get('event', odd).data.new_next, undefined);
  assert.equal(core.effectiveNext('j1'), null);
});

test('a one-off job ticked done has no next due', () => {
  const { core } = company([rec('job', 'j1', { customer: 'c1', price_pence: 4000, is_oneoff: true, next_due: '2025-03-10' })]);
  assert.equal(core.effectiveNext('j1'), '2025-03-10');
  const id = core.tick('ws1', 'j1', 'complete', { date: '2025-03-10' });
  assert.equal(core.get('event', id).data.new_next, undefined);
  assert.equal(core.effectiveNext('j1'), null);
  assert.equal(core.lastDone('j1'), '2025-03-10');
});

test('last done: the server map for admins, else the job, then later visits', () => {
  const recs = [
    rec('job', 'j1', { ...JOB, last_cleaned: '2025-01-06' }),
    rec('job', 'j2', { ...JOB, last_cleaned: '2025-01-06' }),
    rec('event', 'e1', { kind: 'complete', job: 'j2', entry_date: '2025-02-03' }),
  ];
  const worker = company(recs, { session: WORKER }).core;
  assert.deepEqual([worker.lastDone('j1'), worker.lastDone('j2')], ['2025-01-06', '2025-02-03']);
  const admin = company(recs, { ledger: { last_clean_job: { j2: '2024-12-01' } } }).core;
  assert.deepEqual([admin.lastDone('j1'), admin.lastDone('j2')], [null, '2025-02-03']);
});

test('worksheets: order, jobs in item order, holders, gone jobs and sheets left out', () => {
  const { core } = company([
    rec('job', 'j1', JOB),
    rec('job', 'j2', JOB),
    rec('worksheet', 'w10', { name: 'Round 10' }),
    rec('worksheet', 'w2', { name: 'Round 2' }),
    rec('worksheet', 'wp', { name: 'Zed', position: 0 }),
    rec('worksheet_item', 'i1', { worksheet: 'w2', job: 'j1', position: 2 }),
    rec('worksheet_item', 'i2', { worksheet: 'w2', job: 'j2', position: 1 }),
    rec('worksheet_item', 'i3', { worksheet: 'w2', job: 'gone', position: 3 }),
    rec('worksheet_item', 'i4', { worksheet: 'w10', job: 'j1', position: 1 }),
    rec('worksheet_user', 'h1', { worksheet: 'w2', user: 'u-worker' }),
  ]);
  const sheets = core.worksheets();
  assert.deepEqual(sheets.map((w) => w.name), ['Zed', 'Round 2', 'Round 10']);
  const w2 = sheets[1];
  assert.deepEqual(w2.jobs, ['j2', 'j1']);
  assert.deepEqual(w2.itemOf, { j2: 'i2', j1: 'i1' });
  assert.deepEqual(w2.holders, ['u-worker']);
  assert.equal(w2.local, false);
  core.removeJob('w2', 'j2');
  core.deleteWorksheet('w10');
  assert.deepEqual([...core.onWorksheets()], ['j1']);
  core.renameWorksheet('wp', 'Alpha');
  assert.equal(core.worksheets()[0].local, true);
});

test('display row, customer index and best address', () => {
  const { core } = company([
    rec('customer', 'c1', { company_name: 'Acme Ltd' }),
    rec('address', 'a0', { customer: 'c1', town: '' }), // an empty row left in old data
    rec('address', 'a1', { customer: 'c1', house_no: '12', line1: 'High St', line2: 'Flat 2', town: 'Leeds', postcode: 'LS1 1AA' }),
    rec('address', 'a2', { customer: 'c1', line1: 'Mill Lane', town: 'York', postcode: 'YO1 1AA' }),
    rec('contact', 'k1', { customer: 'c1', phone: '0113' }),
    rec('contact', 'k2', { customer: 'c1', phone: '0114', mobile: '07700', is_primary: true }),
    rec('round', 'r1', { name: 'North' }),
    rec('service', 's1', { name: 'Windows' }),
    rec('job', 'j1', { ...JOB, round: 'r1', service: 's1' }),
    rec('job', 'j2', { ...JOB, address: 'a2' }),
    rec('note', 'n1', { customer: 'c1', body: 'older', note_date: '2025-01-01', print_on_list: true }),
    rec('note', 'n2', { customer: 'c1', body: 'imported 2', note_date: '2025-02-01', position: 2, print_on_list: true }),
    rec('note', 'n3', { customer: 'c1', body: 'imported 1', note_date: '2025-02-01', position: 1, print_on_list: true }),
    rec('note', 'n4', { customer: 'c1', body: 'newest', note_date: '2025-03-01', job: 'j2', print_on_list: true }),
    rec('note', 'n5', { customer: 'c1', body: 'office only', note_date: '2025-03-01' }),
    rec('note', 'n6', { customer: 'c1', body: '', note_date: '2025-03-01', print_on_list: true }),
  ]);
  const ci = core.custIdx();
  assert.deepEqual(ci.note.get('c1').map((n) => n.uuid), ['n4', 'n5', 'n6', 'n3', 'n2', 'n1']);
  assert.equal(ci.job.get('c1').length, 2);
  assert.equal(core.bestAddr(ci.addr.get('c1')).uuid, 'a1');
  assert.equal(core.bestAddr([]), null);
  const row = core.row('j1');
  assert.deepEqual(
    { name: row.name, addr: row.addr, postcode: row.postcode, phone: row.phone, round: row.round, service: row.service, notes: row.notes, next: row.next },
    { name: 'Acme Ltd', addr: '12 High St, Flat 2, Leeds', postcode: 'LS1 1AA', phone: '07700', round: 'North', service: 'Windows', notes: ['imported 1', 'imported 2', 'older'], next: '2025-03-03' },
  );
  const own = core.row('j2');
  assert.equal(own.addr, 'Mill Lane, York');
  assert.deepEqual(own.notes, ['newest', 'imported 1', 'imported 2', 'older']);
  core.remove('customer', 'c1');
  assert.deepEqual([core.row('j1').name, core.row('j1').customer], ['', {}]);
});

test('areas, prices, activity and permissions', () => {
  const { core, S } = company([
    rec('round', 'r1', { name: 'Inactive' }),
    rec('round', 'r2', { name: 'Area 10' }),
    rec('round', 'r3', { name: 'Area 2' }),
    rec('worker_perm', 'u-worker', { user: 'u-worker', record_payments: false, edit_customers: true }),
  ]);
  assert.deepEqual(core.roundsSorted().map((r) => r.data.name), ['Area 2', 'Area 10', 'Inactive']);
  const job = { price_pence: 1500, day_price_pence: 700, day_price_date: '2025-03-17' };
  assert.deepEqual([core.effPrice(job, '2025-03-17'), core.effPrice(job, '2025-03-18'), core.effPrice({}, '2025-03-18')], [700, 1500, 0]);
  assert.deepEqual([core.isActiveJob({ status: 'Active' }), core.isActiveJob({ status: 'active' })], [true, false]);
  assert.deepEqual(core.myPerms(), { record_payments: true, edit_customers: true });
  S.session = { ...WORKER };
  assert.deepEqual(core.myPerms(), { record_payments: false, edit_customers: true });
  S.session = { ...WORKER, user_id: 'u-other' };
  assert.deepEqual(core.myPerms(), { record_payments: true, edit_customers: false });
  S.session = null;
  assert.deepEqual(core.myPerms(), {});
  assert.match(core.todayISO(), /^\d{4}-\d{2}-\d{2}$/);
});
