// The carried-over ledger: the balances request (shared by every caller and
// retried on lost signal or a server fault), a customer's or a job's older
// history, and the requests that correct, delete and undo history entries.

import { bump } from '../state.js';
import * as idb from '../idb.js';

const TRIES = 3;
const RETRY_STEP_MS = 1500;
const missing = () => ({ total: 0, entries: [], missing: true });
const enc = encodeURIComponent;

export function makeLedger({ env, S, http, events }) {
  const wait = (ms) => new Promise((resolve) => env.setTimeout(resolve, ms));

  // Not awaited; a failed write is never shown, memory stays authoritative for the run.
  const saveLedger = (answer) =>
    idb.tx(S.db, ['meta'], 'readwrite', (s) => s.meta.put({ k: 'ledger', v: answer })).catch(() => {});

  async function fetchBalances() {
    const session = S.session;
    let lastErr = null;
    for (let attempt = 1; attempt <= TRIES; attempt += 1) {
      try {
        const answer = await http('GET', '/balances?include_events=false');
        if (S.session !== session) return S.ledger;
        Object.assign(S, { ledger: answer || {}, ledgerFresh: true, ledgerErr: null });
        bump(S);
        saveLedger(S.ledger);
        events.emit('change');
        return S.ledger;
      } catch (err) {
        lastErr = err;
        if (err.status && err.status < 500) break; // asking again will not help
        if (attempt < TRIES) await wait(RETRY_STEP_MS * attempt);
        if (S.session !== session) return S.ledger;
      }
    }
    Object.assign(S, {
      ledgerFresh: false,
      ledgerErr: lastErr.offline ? 'offline' : lastErr.message || 'failed',
      ledgerAt: env.now(),
    });
    bump(S);
    events.emit('change');
    return S.ledger;
  }

  return {
    // Admins only; every caller during a request shares its result.
    loadLedger() {
      if (!S.session || S.session.role !== 'admin') return Promise.resolve(null);
      if (!S.ledgerBusy) {
        const busy = fetchBalances().finally(() => {
          if (S.ledgerBusy === busy) S.ledgerBusy = null;
        });
        S.ledgerBusy = busy;
      }
      return S.ledgerBusy;
    },
    async oldLedger(custId) {
      try {
        const answer = await http('GET', `/customers/${enc(custId)}/ledger?limit=500`);
        S.hist[custId] = answer || { total: 0, entries: [] };
      } catch {
        // the copy fetched before, if any, still stands
      }
      return S.hist[custId] || missing();
    },
    async jobLedger(custId, jobId) {
      try {
        const path = `/customers/${enc(custId)}/ledger?job=${enc(jobId)}&limit=2000`;
        return (await http('GET', path)) || missing();
      } catch {
        return missing();
      }
    },
    // A report answer (takings, work done, aged debts); `path` carries its query.
    report: (path) => http('GET', `/reports/${path}`),
    historyUpdate: (body) => http('POST', '/history/update', body),
    historyDelete: (body) => http('POST', '/history/delete', body),
    historyUndo: (audit) => http('POST', '/history/undo', { audit }),
  };
}
