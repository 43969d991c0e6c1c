// Small companies for the model's tests: confirmed records put straight into
// the state, as a pull would leave them.

import '../../duerules/index.js';
import { makeCore } from './harness.js';
import { bump } from '../state.js';

export const ADMIN = { token: 'tok-a', tenant_id: 't1', user_id: 'u-admin', role: 'admin' };
export const WORKER = { token: 'tok-w', tenant_id: 't1', user_id: 'u-worker', role: 'worker' };

let seq = 0;
export function rec(entity, uuid, data, version = 1) {
  seq += 1;
  return { key: `${entity}|${uuid}`, entity, uuid, version, seq, data, by: 'u-admin', at: '2025-01-01T00:00:00Z' };
}

// A data layer signed in as `session` holding `records` as confirmed.
export function company(records, { session = ADMIN, ledger = null, ...rest } = {}) {
  const made = makeCore(rest);
  confirm(made.core, records);
  made.S.session = { ...session };
  made.S.ledger = ledger;
  return made;
}

// Records arriving from the server (replacing those with the same key).
export function confirm(core, records) {
  for (const r of records) core.S.recs.set(r.key, r);
  bump(core.S);
}
