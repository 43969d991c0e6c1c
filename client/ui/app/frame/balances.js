// Keeps an admin's balances loaded: asked for when missing, and after a
// failure again only once 20 s have passed, so a lost signal cannot loop.

import { isAdmin } from './state.js';

const RETRY_AFTER_MS = 20000;

export function watchBalances(now = () => Date.now()) {
  let asked = false;
  BL.on((event) => {
    if (event !== 'sync' && event !== 'change') return;
    const S = BL.S;
    if (!isAdmin() || asked || S.ledgerBusy) return;
    const due = S.ledgerErr ? now() - (S.ledgerAt ?? 0) > RETRY_AFTER_MS : !S.ledger;
    if (!due) return;
    asked = true;
    Promise.resolve()
      .then(() => BL.loadLedger())
      .catch(() => {})
      .finally(() => {
        asked = false;
      });
  });
}
