// The record model's queries. The model is built on the first query after the
// model version moves and shared by every query until it moves again; the
// customer index, the worksheet summaries and the shown balances are made on
// first use and live and die with it.

import { buildModel } from './build.js';
import { layerQueued, refreshRecords } from './update.js';
import { bump } from '../state.js';
import { makeCustIdx } from './custindex.js';
import { bestAddr, makeRow } from './rows.js';
import { makeWorksheets } from './worksheets.js';
import { effPrice, effectiveNextOf, isTick } from './ticks.js';
import { naturalCompare } from './order.js';
import { localISO } from '../../duerules/rules.js';

const NONE = new Map();

export function makeModel({ env, S }) {
  function model() {
    if (!S.idx) S.idx = buildModel(S, env.now());
    return S.idx;
  }
  const recsOf = (entity) => model().by.get(entity) || NONE;
  const jobData = (id) => {
    const rec = recsOf('job').get(id);
    return rec ? rec.data : null;
  };
  const eventsOf = (jobId) => model().evByJob.get(jobId) || [];

  const m = {
    model,
    // Changes just queued, shown without a rebuild where they can be; raises the
    // model version either way.
    showQueued(entries) {
      if (S.idx && layerQueued(S, S.idx, entries, env.now())) S.ver += 1;
      else bump(S);
    },
    // Records whose confirmed copy or waiting changes moved ("entity|uuid" keys),
    // updated without a rebuild where they can be; raises the model version either way.
    recordsChanged(keys) {
      if (!S.idx || refreshRecords(S, S.idx, keys, env.now())) S.ver += 1;
      else bump(S);
    },
    // The jobs whose record or events changed since the model was built, oldest
    // first, to be read, not changed. A rebuilt model starts a new list, so a
    // holder of the old one knows that anything may have changed.
    touchedJobs: () => model().touched,
    list: (entity) => [...recsOf(entity).values()],
    get: (entity, id) => recsOf(entity).get(id) || null,
    custIdx() {
      const idx = model();
      if (!idx.ci) idx.ci = makeCustIdx(idx.by);
      return idx.ci;
    },
    row: (jobId) => makeRow(m, jobId),
    worksheets() {
      const idx = model();
      if (!idx.ws) idx.ws = makeWorksheets(idx.by);
      return idx.ws;
    },
    onWorksheets() {
      const on = new Set();
      for (const ws of m.worksheets()) for (const job of ws.jobs) on.add(job);
      return on;
    },
    ticks: (jobId) =>
      eventsOf(jobId)
        .filter((e) => isTick(e.data))
        .sort((a, b) => {
          const da = a.data.entry_date || '';
          const db = b.data.entry_date || '';
          return da < db ? -1 : da > db ? 1 : a.seq - b.seq;
        }),
    eventsAll: (jobId) => [...eventsOf(jobId)],
    eventsFor: (custId) =>
      (model().evByCust.get(custId) || []).filter((e) => e.data.kind !== 'skip'),
    isTick,
    effectiveNext: (jobId) => effectiveNextOf(jobData(jobId), eventsOf(jobId)),
    lastDone(jobId) {
      const job = jobData(jobId);
      const byServer = S.ledger && S.ledger.last_clean_job;
      let last = byServer ? byServer[jobId] || null : (job && job.last_cleaned) || null;
      for (const e of eventsOf(jobId)) {
        const d = e.data.entry_date;
        if (e.data.kind === 'complete' && d && (!last || d > last)) last = d;
      }
      return last;
    },
    hasCompleted: (jobId) => eventsOf(jobId).some((e) => e.data.kind === 'complete'),
    isActiveJob: (job) => Boolean(job) && job.status === 'Active',
    effPrice,
    bestAddr,
    roundsSorted() {
      const inactive = (r) => (r.data.name === 'Inactive' ? 1 : 0);
      return m
        .list('round')
        .sort((a, b) => inactive(a) - inactive(b) || naturalCompare(a.data.name, b.data.name));
    },
    todayISO: () => localISO(new Date(env.now())),
    myPerms() {
      const me = S.session;
      if (!me) return {};
      if (me.role === 'admin') return { record_payments: true, edit_customers: true };
      const perm = m.get('worker_perm', String(me.user_id));
      if (!perm) return { record_payments: true, edit_customers: false };
      return {
        record_payments: Boolean(perm.data.record_payments),
        edit_customers: Boolean(perm.data.edit_customers),
      };
    },
  };
  return m;
}
