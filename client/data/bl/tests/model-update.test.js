import { test } from 'node:test';
import assert from 'node:assert/strict';
import { company, rec } from './records.js';

const JOBS = {
  j1: { customer: 'c1', price_pence: 1500, frequency_weeks: 4, next_due: '2025-03-03', status: 'Active', created: '2024-01-01' },
  j2: { customer: 'c1', price_pence: 900, frequency_weeks: 8, next_due: '2025-03-04', status: 'Active', created: '2024-02-01' },
  j3: { customer: 'c2', price_pence: 2000, frequency_weeks: 4, next_due: '2025-03-05', status: 'Active', created: '2024-01-01' },
};

const records = () => [
  rec('customer', 'c1', { name: 'Ann' }),
  rec('customer', 'c2', { name: 'Bo' }),
  rec('customer', 'c3', { name: 'Cy' }),
  ...Object.entries(JOBS).map(([id, data]) => rec('job', id, data)),
  rec('worksheet', 'w1', { name: 'Mon', position: 1 }),
  ...Object.keys(JOBS).map((job, i) => rec('worksheet_item', `i${i}`, { worksheet: 'w1', job, position: i + 1 })),
  rec('event', 'e1', { kind: 'complete', job: 'j1', customer: 'c1', entry_date: '2025-02-03', amount_pence: 1500, new_next: '2025-03-03', signoff: 's1' }),
  rec('event', 'e2', { kind: 'complete', job: 'j3', customer: 'c2', entry_date: '2025-02-05', amount_pence: 2000, new_next: '2025-03-05' }),
  rec('event', 'p1', { kind: 'payment', job: 'j1', customer: 'c1', entry_date: '2025-02-10', amount_pence: -1500, payment_method: 'pm1' }),
];

const LEDGER = { customers: { c1: 3000, c3: 500 }, jobs: { j1: 1500 }, last_payment: { c1: '2025-01-15', c3: '2025-02-20' } };

// The server's side of sync: accepts (or refuses) each change, keeps it as a
// new version and hands back what changed since the device's cursor.
function fakeServer() {
  const held = new Map();
  let seq = 1000;
  const server = {
    refuse: () => false, // which changes it refuses
    // a change made on another device
    put(entity, uuid, data) {
      const before = held.get(`${entity}|${uuid}`);
      held.set(`${entity}|${uuid}`, { entity, uuid, version: (before ? before.version : 1) + 1, seq: ++seq, data });
    },
    route(req) {
      if (req.path === '/sync/push') {
        const results = req.body.ops.map((op) => {
          if (server.refuse(op)) return { op_id: op.op_id, status: 'error', code: 'forbidden', message: 'no' };
          const key = `${op.entity}|${op.uuid}`;
          const before = held.get(key);
          const version = (before ? before.version : 1) + 1;
          if (op.op === 'delete') held.set(key, { entity: op.entity, uuid: op.uuid, version, seq: ++seq, deleted: true });
          else {
            const data = { ...(before && before.data), ...op.patch };
            if (data.job && !data.customer) data.customer = JOBS[data.job].customer;
            held.set(key, { entity: op.entity, uuid: op.uuid, version, seq: ++seq, data });
          }
          return { op_id: op.op_id, status: 'ok', version };
        });
        return { body: { results } };
      }
      const since = Number(req.query.get('since'));
      const changes = [...held.values()].filter((c) => c.seq > since).sort((a, b) => a.seq - b.seq);
      return { body: { changes, next_since: Math.max(since, seq), epoch: 1, more: false } };
    },
  };
  return server;
}

const byKey = (map) => [...map].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
// lists in the order every query reads them: by seq, waiting records in the order made
const inOrder = (list) => [...list].sort((a, b) => a.seq - b.seq).map((e) => e.uuid);
const lists = (map) => byKey(map).filter(([, l]) => l.length).map(([id, l]) => [id, inOrder(l)]);

function view(core) {
  const idx = core.model();
  return {
    records: byKey(idx.by)
      .filter(([, recs]) => recs.size)
      .map(([entity, recs]) => [entity, byKey(recs).map(([id, r]) => [id, r.data, r.version, r.seq, Boolean(r.local)])]),
    byJob: lists(idx.evByJob),
    byCustomer: lists(idx.evByCust),
    balances: [idx.bal.cust, idx.bal.job, idx.bal.last, idx.jobRefs].map(byKey),
    rows: Object.keys(JOBS).map((job) => [core.row(job), core.shownBalance(job), core.ticks(job).map((e) => e.uuid), core.lastPaymentOf(job)]),
    debtors: core.debtors(),
  };
}

// Each step's model as updated beside the same model built from nothing.
function sameAsRebuild(core, S, label) {
  const kept = S.idx;
  const updated = view(core);
  S.idx = null;
  assert.deepEqual(updated, view(core), label);
  S.idx = kept;
}

const DAY = '2025-03-03';
const tick = (job, kind = 'complete', opts = {}) => (c, s) => (s.ids[job] = c.tick('w1', job, kind, { date: DAY, ...opts }));
const untick = (job) => (c, s) => c.untick(s.ids[job]);
const pay = (name, customer, job, pence) => (c, s) => (s.ids[name] = c.pay(customer, job, pence, 'pm2', '2025-03-04'));
const edit = (name, patch) => (c, s) => c.upsert('event', s.ids[name] ?? name, patch);
const remove = (name) => (c, s) => c.remove('event', s.ids[name] ?? name);
const sync = (c) => c.sync();
const refuse = (which) => (c, s) => (s.server.refuse = (op) => which === true || op.uuid === which);
const elsewhere = (entity, uuid, data) => (c, s) => s.server.put(entity, uuid, data);
const REBUILDS = true; // a step the model must be built again for

const SEQUENCES = [
  ['a tick undone before it is sent', [tick('j1'), untick('j1')]],
  ['done, sent, confirmed, then undone and sent', [tick('j2'), sync, untick('j2'), sync]],
  ['not done with a chosen date, sent and confirmed', [tick('j3', 'skip', { newNext: '2025-04-20' }), sync]],
  ['not done without a date, then done on the next job', [tick('j1', 'skip'), tick('j2')]],
  ['a payment, edited, sent, then deleted and sent', [pay('p', 'c1', 'j1', 2000), edit('p', { amount_pence: -2500 }), sync, remove('p'), sync]],
  ['a confirmed payment edited and deleted offline', [edit('p1', { amount_pence: -900, entry_date: '2025-03-01' }), remove('p1'), sync]],
  ['payments for no job and an adjustment, to a customer only the ledger knew',
    [pay('q', 'c3', null, 700), (c) => c.adjust('c3', null, 250, 'fee', '2025-03-05'), pay('r', 'c2', 'j3', 100), sync]],
  ['a payment and a tick refused', [refuse(true), pay('p', 'c2', 'j3', 500), tick('j3'), sync, refuse(false), pay('p2', 'c1', 'j2', 50), sync]],
  ['an edit of a confirmed tick refused, a later tick of its job accepted',
    [refuse('e2'), edit('e2', { new_next: '2025-03-20' }), tick('j3'), [sync, REBUILDS]]],
  ['a payment edited while its first version is on its way', [pay('p', 'c1', 'j2', 400), sync, edit('p', { amount_pence: -450 }), sync]],
  ["another device's tick and payment arrive",
    [elsewhere('event', 'x1', { kind: 'complete', job: 'j2', customer: 'c1', entry_date: '2025-03-01', amount_pence: 900, new_next: '2025-04-26' }),
      elsewhere('event', 'x2', { kind: 'payment', job: 'j2', customer: 'c1', entry_date: '2025-03-02', amount_pence: -900 }), sync]],
  ['a job changed elsewhere, and one of its confirmed ticks', [elsewhere('job', 'j3', { ...JOBS.j3, price_pence: 2500 }),
    elsewhere('event', 'e2', { kind: 'complete', job: 'j3', customer: 'c2', entry_date: '2025-02-06', amount_pence: 2000, new_next: '2025-03-06' }), sync]],
  ['a job changed elsewhere alone, and one edited here', [elsewhere('job', 'j2', { ...JOBS.j2, next_due: '2025-03-18' }), sync,
    (c) => c.upsert('job', 'j1', { next_due: '2025-03-24' }), sync]],
  ['two waiting ticks of one job, the first undone', [tick('j1'), (c, s) => c.tick('w1', 'j1', 'complete', { date: '2025-03-10' }), [untick('j1'), REBUILDS]]],
];

// What the model says of one job that its list of touched jobs vouches for.
const jobView = (core, job) => [core.get('job', job)?.data, core.eventsAll(job).map((e) => [e.uuid, e.data]).sort()];

// Every job whose record or events an update changed is in its list of touched jobs.
function touchedListed(core, before, from, label) {
  const touched = new Set(core.touchedJobs().slice(from));
  for (const job of Object.keys(JOBS)) {
    if (touched.has(job)) continue;
    assert.deepEqual(jobView(core, job), before[job], `${label}: ${job} changed but is not listed as touched`);
  }
}

test('a model updated change by change equals the model built from nothing, and lists the jobs it touched', async () => {
  for (const [name, steps] of SEQUENCES) {
    const server = fakeServer();
    const { core, S } = company(records(), { ledger: LEDGER, route: (req) => server.route(req) });
    const state = { server, ids: {} };
    core.model();
    // every sequence ends with what was left waiting sent and confirmed
    for (const [i, step] of [...steps, sync].entries()) {
      const [run, rebuilds] = Array.isArray(step) ? step : [step, false];
      const label = `${name}, step ${i + 1}`;
      const built = core.model();
      const before = Object.fromEntries(Object.keys(JOBS).map((job) => [job, jobView(core, job)]));
      const from = core.touchedJobs().length;
      await run(core, state);
      if (rebuilds) assert.notEqual(core.model(), built, `${label}: rebuilt`);
      else {
        assert.equal(core.model(), built, `${label}: updated, not rebuilt`);
        touchedListed(core, before, from, label);
      }
      sameAsRebuild(core, S, label);
    }
    assert.deepEqual([S.outbox.length, S.acked.length], [0, 0], `${name}: all sent`);
  }
});
