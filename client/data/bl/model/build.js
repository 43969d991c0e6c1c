// Builds the model: the confirmed records with the waiting changes (accepted,
// then queued) layered on top in order, the per-job and per-customer event
// lists and the balance maps. Nothing here changes the state it reads.

import { completeTick, effectiveNextOf, isTick } from './ticks.js';

export const LOCAL_SEQ = Number.MAX_SAFE_INTEGER;

export function entityMap(by, entity) {
  let m = by.get(entity);
  if (!m) by.set(entity, (m = new Map()));
  return m;
}

export function pushTo(lists, id, ev) {
  const list = lists.get(id);
  if (list) list.push(ev);
  else lists.set(id, [ev]);
}

export function dropFrom(lists, id, uuid) {
  const list = lists.get(id);
  if (!list) return false;
  const i = list.findIndex((e) => e.uuid === uuid);
  if (i < 0) return false;
  list.splice(i, 1);
  return true;
}

// An accepted change whose confirmed copy is already here adds nothing.
export function confirmed(S, entry) {
  const rec = S.recs.get(`${entry.op.entity}|${entry.op.uuid}`);
  if (entry.op.op === 'delete') return !rec;
  return Boolean(rec) && typeof rec.version === 'number' && rec.version >= entry.a;
}

// The record `before` with the upsert `op` applied, as the device shows it until confirmed.
export function patched(ctx, before, op) {
  const patch = op.patch && typeof op.patch === 'object' ? op.patch : {};
  const data = before ? { ...before.data } : {};
  for (const [k, v] of Object.entries(patch)) {
    if (v === null) delete data[k];
    else data[k] = v;
  }
  return {
    uuid: op.uuid,
    entity: op.entity,
    version: before ? before.version : 0,
    data,
    seq: LOCAL_SEQ,
    by: ctx.person ? ctx.person.user_id : null,
    at: ctx.at,
    local: true,
  };
}

// An upsert that makes its record a tick fills in the tick's fields from its job.
export const makesTick = (op) => op.op === 'upsert' && op.entity === 'event' && isTick(op.patch);

function applyUpsert(ctx, op) {
  const { by, evByJob } = ctx;
  const map = entityMap(by, op.entity);
  const before = map.get(op.uuid);
  const rec = patched(ctx, before, op);
  const data = rec.data;
  map.set(op.uuid, rec);
  if (op.entity !== 'event') return;
  // the record this one replaces leaves its job's list; payments and
  // adjustments join a list only once confirmed
  const wasListed = before && before.data.job != null && dropFrom(evByJob, before.data.job, op.uuid);
  const newTick = makesTick(op);
  if (newTick) {
    const jobRec = data.job != null ? entityMap(by, 'job').get(data.job) : null;
    const job = jobRec ? jobRec.data : null;
    const prev = effectiveNextOf(job, evByJob.get(data.job));
    completeTick(data, op.patch, job, prev, ctx.person);
  }
  if ((newTick || wasListed) && data.job != null) pushTo(evByJob, data.job, rec);
}

function applyDelete(ctx, op) {
  const map = ctx.by.get(op.entity);
  const before = map && map.get(op.uuid);
  if (!before) return;
  map.delete(op.uuid);
  if (op.entity === 'event' && before.data.job != null) dropFrom(ctx.evByJob, before.data.job, op.uuid);
}

// Step 4: balances and the customer event lists from the final event map.
// One lookup per customer and per job for each event: this pass runs over
// every event after every change.
export const amountOf = (d) => (typeof d.amount_pence === 'number' ? d.amount_pence : 0);

function balances(S, events) {
  const perCust = new Map();
  const perJob = new Map();
  for (const ev of events.values()) {
    const d = ev.data;
    const amount = amountOf(d);
    if (d.customer != null) {
      let c = perCust.get(d.customer);
      if (!c) perCust.set(d.customer, (c = { sum: 0, events: [], last: null }));
      c.sum += amount;
      c.events.push(ev);
      if (d.kind === 'payment' && d.entry_date != null && (c.last === null || d.entry_date > c.last)) {
        c.last = d.entry_date;
      }
    }
    if (d.job != null) {
      const j = perJob.get(d.job);
      if (j) {
        j.sum += amount;
        j.refs += 1;
      } else perJob.set(d.job, { sum: amount, refs: 1 });
    }
  }
  const ledger = S.ledger || {};
  const cust = new Map(Object.entries(ledger.customers || {}));
  const job = new Map(Object.entries(ledger.jobs || {}));
  const last = new Map(Object.entries(ledger.last_payment || {}));
  const evByCust = new Map();
  for (const [id, c] of perCust) {
    cust.set(id, (cust.get(id) || 0) + c.sum);
    evByCust.set(id, c.events);
    const held = last.get(id);
    if (c.last !== null && (held == null || c.last > held)) last.set(id, c.last);
  }
  const jobRefs = new Map();
  for (const [id, j] of perJob) {
    job.set(id, (job.get(id) || 0) + j.sum);
    jobRefs.set(id, j.refs);
  }
  return { bal: { cust, job, last }, evByCust, jobRefs };
}

export function layer(ctx, entry) {
  const op = entry.op;
  if (!op || typeof op.entity !== 'string' || typeof op.uuid !== 'string') return;
  if (op.op === 'delete') applyDelete(ctx, op);
  else if (op.op === 'upsert') applyUpsert(ctx, op);
}

export const context = (S, by, evByJob, now) => ({ by, evByJob, person: S.session, at: new Date(now).toISOString() });

export function buildModel(S, now) {
  const by = new Map();
  const evByJob = new Map();
  for (const rec of S.recs.values()) {
    entityMap(by, rec.entity).set(rec.uuid, rec);
    if (rec.entity === 'event' && rec.data.job != null) pushTo(evByJob, rec.data.job, rec);
  }
  const ctx = context(S, by, evByJob, now);
  for (const entry of S.acked) if (!confirmed(S, entry)) layer(ctx, entry);
  for (const entry of S.outbox) layer(ctx, entry);
  const { bal, evByCust, jobRefs } = balances(S, entityMap(by, 'event'));
  // `touched`: the jobs whose record or events an update changed since this build (update.js)
  return { by, evByJob, evByCust, bal, jobRefs, ci: null, ws: null, shown: null, touched: [] };
}
