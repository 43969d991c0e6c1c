// Waiting for a page's data layer to be in step with the server.

import { until } from './harness.mjs';

// Every change sent and its confirmed copy pulled back, then one more full
// round, so that what other devices sent has arrived too.
export async function settle(p, timeout = 20000) {
  const done = () =>
    p.evaluate(() => {
      const settled = Boolean(BL.S.lastSync) && BL.pending() === 0 && BL.S.acked.length === 0 && !BL.S.syncing;
      if (!settled && !BL.S.syncing) BL.sync();
      return settled;
    });
  await until('the outbox to empty', done, { timeout });
  await p.evaluate(() => BL.sync());
  await until('the last round to end', done, { timeout });
}
