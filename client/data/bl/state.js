// The data layer's one state record. Screens read it through `BL.S` and never
// write it; every field is owned by the module named beside it.

export function newState() {
  return {
    session: null, // session.js
    recs: new Map(), // confirmed records by "entity|uuid" (sync.js)
    cursor: 0,
    epoch: -1,
    companyEpoch: null, // the company's own data epoch the copy was made under; null: not known yet
    outbox: [], // waiting changes, oldest first
    acked: [], // accepted changes whose confirmed copy has not arrived yet
    sending: null, // outbox entries in a push awaiting its answer (sync.js)
    rejected: [], // refused changes, for the banner; memory only
    droppedByRestore: 0, // waiting changes dropped as the company was restored; memory only
    online: true,
    serverBusy: false, // the last failure was the server's own (5xx), not a lost signal
    syncing: false,
    held: false, // no round starts while a restore replaces the company (sync.js)
    download: null, // a first download under way: { received, position, last } (sync.js)
    updateRequired: false,
    lastSync: null,
    seq: 0,
    backoff: 0,
    n401: 0,
    retryT: null,
    pushT: null,
    db: null, // open local database, or null when working from memory only
    ver: 0, // model version: raised on every change the screens must see
    idx: null, // built model, dropped whenever `ver` moves
    ledger: null,
    ledgerFresh: false,
    ledgerErr: null,
    ledgerAt: null,
    ledgerBusy: null,
    hist: {},
    names: {},
    listeners: new Set(),
    expiredWhy: null,
  };
}

// Raises the model version; the model is rebuilt lazily on the next query.
export function bump(S) {
  S.ver += 1;
  S.idx = null;
}
