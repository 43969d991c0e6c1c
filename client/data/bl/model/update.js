// Updates a built model from the records that changed instead of building it
// again: the changes just queued, layered last as a rebuild would layer them,
// and records whose confirmed copy or waiting changes moved in a sync. Each
// says when it cannot give exactly what a rebuild would (the caller rebuilds):
// a tick's filled-in fields depend on its job and on the ticks before it, so
// a change that would alter them waits for a rebuild.

import {
  amountOf,
  confirmed,
  context,
  dropFrom,
  entityMap,
  layer,
  makesTick,
  patched,
  pushTo,
} from './build.js';

// Past this many changed records a rebuild costs less than updating each.
const MOST_RECORDS = 500;

const has = (obj, key) => Boolean(obj) && Object.prototype.hasOwnProperty.call(obj, key);

// The ledger's value for `id` in `table`, or the key dropped when it has none.
function fromLedger(map, table, id) {
  if (has(table, id)) map.set(id, table[id]);
  else map.delete(id);
}

// One customer's balance, event list and last payment from their events.
function sumCustomer(S, idx, id) {
  const ledger = S.ledger || {};
  const { cust, last } = idx.bal;
  const list = idx.evByCust.get(id);
  fromLedger(cust, ledger.customers, id);
  fromLedger(last, ledger.last_payment, id);
  if (!list || !list.length) {
    idx.evByCust.delete(id);
    return;
  }
  let sum = 0;
  let newest = null;
  for (const ev of list) {
    const d = ev.data;
    sum += amountOf(d);
    if (d.kind === 'payment' && d.entry_date != null && (newest === null || d.entry_date > newest)) {
      newest = d.entry_date;
    }
  }
  cust.set(id, (cust.get(id) || 0) + sum);
  const held = last.get(id);
  if (newest !== null && (held == null || newest > held)) last.set(id, newest);
}

function moveJobMoney(S, idx, jobId, amount, refs) {
  const { job } = idx.bal;
  const left = (idx.jobRefs.get(jobId) || 0) + refs;
  if (left > 0) {
    idx.jobRefs.set(jobId, left);
    job.set(jobId, (job.get(jobId) || 0) + amount);
  } else {
    idx.jobRefs.delete(jobId);
    fromLedger(job, (S.ledger || {}).jobs, jobId);
  }
}

// The balances and customer lists after event `before` became `after` (either
// may be missing). `atEnd`: `after` is the newest record, last in every list.
function moveMoney(S, idx, before, after, atEnd) {
  const was = before ? before.data.customer : null;
  const now = after ? after.data.customer : null;
  const list = now != null ? idx.evByCust.get(now) : null;
  const inPlace = before && after && was != null && was === now;
  // a waiting record placed anywhere but last might stand where a rebuild would not
  if (after && after.local && !atEnd && !inPlace && list && list.some((e) => e.local)) return false;
  if (was != null) {
    const held = idx.evByCust.get(was);
    const i = held ? held.indexOf(before) : -1;
    if (inPlace && i >= 0) held[i] = after;
    else if (i >= 0) held.splice(i, 1);
  }
  if (now != null && !inPlace) {
    if (list) list.push(after);
    else idx.evByCust.set(now, [after]);
  }
  for (const id of new Set([was, now])) if (id != null) sumCustomer(S, idx, id);
  if (before && before.data.job != null) moveJobMoney(S, idx, before.data.job, -amountOf(before.data), -1);
  if (after && after.data.job != null) moveJobMoney(S, idx, after.data.job, amountOf(after.data), 1);
  idx.shown = null;
  return true;
}

// What is made from the records on first use is made again; event changes
// touch only the shown balances.
function dropDerived(idx, eventsOnly) {
  idx.shown = null;
  if (!eventsOnly) Object.assign(idx, { ci: null, ws: null });
}

// Notes the jobs that record `uuid` changing from `before` to `after` touches:
// a job itself, or the job of an event (either copy's).
function touchJobs(idx, entity, uuid, before, after) {
  if (entity === 'job') idx.touched.push(uuid);
  if (entity !== 'event') return;
  const was = before ? before.data.job : null;
  const now = after ? after.data.job : null;
  if (was != null) idx.touched.push(was);
  if (now != null && now !== was) idx.touched.push(now);
}

// Changes just queued, layered over a built model as a rebuild would layer them last.
export function layerQueued(S, idx, entries, now) {
  const ctx = context(S, idx.by, idx.evByJob, now);
  const events = entityMap(idx.by, 'event');
  for (const entry of entries) {
    const { entity, uuid } = entry.op;
    const isEvent = entity === 'event';
    const before = isEvent ? events.get(uuid) : null;
    layer(ctx, entry);
    const after = isEvent ? events.get(uuid) : null;
    touchJobs(idx, entity, uuid, before, after);
    if (isEvent && !moveMoney(S, idx, before, after, !before)) return false;
  }
  dropDerived(idx, entries.every((e) => e.op.entity === 'event'));
  return true;
}

const keyOf = (op) => `${op.entity}|${op.uuid}`;

// A job's list holds a waiting record besides `uuid`: the order of waiting
// ticks decides, and a tick filled in from its job or the ticks before it may
// come out otherwise in a rebuild.
function jobHasWaiting(idx, jobId, uuid) {
  const list = jobId != null ? idx.evByJob.get(jobId) : null;
  return Boolean(list) && list.some((e) => e.local && e.uuid !== uuid);
}

// The record `key` as a rebuild would show it: its confirmed copy with its
// waiting changes applied in order, and whether it stands in its job's list.
function rederive(S, ctx, key, entries) {
  let rec = S.recs.get(key) || null;
  let listed = Boolean(rec) && rec.entity === 'event' && rec.data.job != null;
  for (const { op } of entries) {
    if (op.op === 'delete') {
      rec = null;
      listed = false;
    } else if (op.op === 'upsert') {
      rec = patched(ctx, rec, op);
      listed = listed && rec.data.job != null;
    }
  }
  return { rec, listed };
}

// Records whose confirmed copy or waiting changes moved (`keys`: "entity|uuid").
export function refreshRecords(S, idx, keys, now) {
  if (!keys.size) return true;
  if (keys.size > MOST_RECORDS) return false;
  const waiting = new Map();
  for (const entry of [...S.acked.filter((e) => !confirmed(S, e)), ...S.outbox]) {
    const op = entry.op;
    if (!op || typeof op.entity !== 'string' || typeof op.uuid !== 'string') continue;
    const key = keyOf(op);
    if (!keys.has(key)) continue;
    if (makesTick(op)) return false;
    if (waiting.has(key)) waiting.get(key).push(entry);
    else waiting.set(key, [entry]);
  }
  const ctx = context(S, idx.by, idx.evByJob, now);
  let eventsOnly = true;
  for (const key of keys) {
    const cut = key.indexOf('|');
    const entity = key.slice(0, cut);
    const uuid = key.slice(cut + 1);
    const map = entityMap(idx.by, entity);
    const before = map.get(uuid) || null;
    const { rec: after, listed } = rederive(S, ctx, key, waiting.get(key) || []);
    touchJobs(idx, entity, uuid, before, after);
    if (entity === 'job' && jobHasWaiting(idx, uuid, null)) return false;
    if (entity !== 'event') {
      eventsOnly = false;
      if (after) map.set(uuid, after);
      else map.delete(uuid);
      continue;
    }
    const wasListed = Boolean(before) && before.data.job != null && dropFrom(idx.evByJob, before.data.job, uuid);
    // only a record in its job's list can change what the job's ticks show
    if (wasListed && jobHasWaiting(idx, before.data.job, uuid)) return false;
    if (listed && jobHasWaiting(idx, after.data.job, uuid)) return false;
    if (after) map.set(uuid, after);
    else map.delete(uuid);
    if (listed) pushTo(idx.evByJob, after.data.job, after);
    if (!moveMoney(S, idx, before, after, false)) return false;
  }
  dropDerived(idx, eventsOnly);
  return true;
}
