// Outbox benchmark, in headless Chromium against the real server: the real data layer
// signed in, the network cut, N changes queued one at a time as a person makes them,
// then the network back and one sync. Run at 500 and 5,000 changes; the cost per change
// at 5,000 must stay within 1.5x of the cost at 500 (time linear in N). Every change must
// reach the server exactly once: none lost, none sent twice.

import { launchBrowser, startServer } from '../e2e/support/harness.mjs';
import { dataLayerScript, newCompany, routesMissing, serverMissing } from '../e2e/data/support.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const SIZES = sized([500, 5000], [20, 200]);
const TARGET = 1.5;

// In the page: queue `n` new customers one per task, as separate clicks would.
async function queue(n) {
  const core = globalThis.dataCore;
  const ids = [];
  const t0 = performance.now();
  for (let i = 0; i < n; i += 1) {
    ids.push(core.upsert('customer', crypto.randomUUID(), { name: `Offline customer ${i}` }));
    await new Promise((r) => setTimeout(r, 0));
  }
  const ms = performance.now() - t0;
  if (core.pending() !== n) throw new Error(`${core.pending()} waiting after queueing ${n}`);
  globalThis.queuedIds = ids;
  return ms;
}

// In the page: one sync round sends everything and pulls the confirmed copies.
async function send() {
  const core = globalThis.dataCore;
  const t0 = performance.now();
  // a retry left from the offline time may be running: the round after it sends what is left
  while (core.pending() || core.S.syncing) {
    if (core.S.syncing) await new Promise((r) => setTimeout(r, 5));
    else {
      await core.sync();
      if (!core.S.online) throw new Error('the sync failed');
    }
  }
  const ms = performance.now() - t0;
  const missing = globalThis.queuedIds.filter((id) => !core.S.recs.has(`customer|${id}`));
  return { ms, waiting: core.pending(), refused: core.rejected().length, missing: missing.length, online: core.S.online };
}

async function run(server, account, n) {
  const browser = await launchBrowser();
  try {
    const { page, context } = browser;
    await page.goto(`${server.url}/manifest.webmanifest`);
    await page.addScriptTag({ content: await dataLayerScript() });
    await page.evaluate(async (a) => {
      const core = globalThis.dataCore;
      await core.login(a.email, a.password, undefined, a.company);
      await core.sync();
    }, account);

    const sent = new Map(); // op_id -> times sent
    page.on('request', (r) => {
      if (!r.url().includes('/sync/push')) return;
      for (const op of r.postDataJSON().ops) sent.set(op.op_id, (sent.get(op.op_id) || 0) + 1);
    });
    await context.setOffline(true);
    const queueMs = await page.evaluate(queue, n);
    await context.setOffline(false);
    const r = await page.evaluate(send);
    if (!r.online || r.waiting || r.refused || r.missing) throw new Error(`after ${n} changes: ${JSON.stringify(r)}`);
    const twice = [...sent.values()].filter((times) => times > 1).length;
    if (sent.size !== n || twice) throw new Error(`${n} changes: ${sent.size} sent, ${twice} more than once`);
    if (browser.errors.length) throw new Error(browser.errors.join('\n'));
    await page.evaluate(() => globalThis.dataCore.logout());
    return { queueMs, syncMs: r.ms };
  } finally {
    await browser.close();
  }
}

const missing = serverMissing();
if (missing) {
  console.log(`outbox benchmark skipped: ${missing}`);
  process.exit(0);
}
const server = await startServer();
try {
  const missingRoutes = await routesMissing(server.url);
  if (missingRoutes) {
    console.log(`outbox benchmark skipped: ${missingRoutes}`);
  } else {
    const perChange = {};
    for (const n of SIZES) {
      const account = await newCompany(server); // each size on a company of its own
      const { queueMs, syncMs } = await run(server, account, n);
      perChange[n] = (queueMs + syncMs) / n;
      console.log(`${String(n).padStart(5)} changes: queued in ${(queueMs / 1000).toFixed(2)} s, sent in ${(syncMs / 1000).toFixed(2)} s,` +
        ` ${perChange[n].toFixed(2)} ms per change; each sent once, none lost`);
    }
    const [small, large] = SIZES;
    const ratio = perChange[large] / perChange[small];
    console.log(`per-change cost at ${large} is ${ratio.toFixed(2)}x the cost at ${small} (target at most ${TARGET}x)`);
    missedTarget(ratio > TARGET);
  }
} finally {
  await server.close();
}
