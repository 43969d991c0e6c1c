// First full sync benchmark, in headless Chromium against the real server: a
// company of 200,000 records pulled from nothing by the real data layer
// (records per second), beside the floor measured in the same run and the
// same browser: fetching the same pages and writing the same records to
// IndexedDB in the same transactions with nothing else. Target: within 1.3x.

import { launchBrowser, startServer } from '../e2e/support/harness.mjs';
import { client, dataLayerScript, device, newCompany, routesMissing, serverMissing, signIn } from '../e2e/data/support.mjs';

const RUNS = Number(process.env.REZEVO_BENCH_RUNS) || 3;
const SHAPE = { round: 25, customer: 40000, address: 40000, contact: 40000, job: 50000, note: 30000 };
const SEED_BATCH = 100; // the most one push may carry

// A company of realistic shape, pushed straight to the server in large batches.
async function seed(url, token) {
  const ids = {};
  const ops = [];
  const up = (entity, patch) => {
    const uuid = crypto.randomUUID();
    ops.push({ op_id: crypto.randomUUID(), entity, uuid, op: 'upsert', patch });
    return uuid;
  };
  ids.round = Array.from({ length: SHAPE.round }, (_, r) => up('round', { name: `Area ${r}`, sort_order: r }));
  ids.customer = Array.from({ length: SHAPE.customer }, (_, c) => up('customer', { name: `Customer ${c}` }));
  ids.customer.forEach((cust, a) =>
    up('address', { customer: cust, house_no: String(a % 300), line1: 'High Street', town: 'Leeds', postcode: 'LS1 1AA', is_billing: true }),
  );
  for (let c = 0; c < SHAPE.contact; c += 1) {
    up('contact', { customer: ids.customer[c], first_name: 'Pat', last_name: `Smith ${c}`, phone: '0113 496 0000', is_primary: true });
  }
  ids.job = Array.from({ length: SHAPE.job }, (_, j) =>
    up('job', {
      customer: ids.customer[j % SHAPE.customer],
      round: ids.round[j % SHAPE.round],
      round_order: j,
      price_pence: 1500 + (j % 7) * 100,
      frequency_weeks: 4,
      next_due: `2026-0${1 + (j % 9)}-1${j % 10}`,
      status: 'Active',
    }),
  );
  for (let n = 0; n < SHAPE.note; n += 1) {
    up('note', { customer: ids.customer[n], body: 'Gate code 1234, side door', note_date: '2025-06-01', print_on_list: n % 2 === 0 });
  }
  for (let i = 0; i < ops.length; i += SEED_BATCH) {
    const push = () =>
      fetch(`${url}/sync/push`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
        body: JSON.stringify({ schema_version: 3, ops: ops.slice(i, i + SEED_BATCH) }),
      });
    // a kept-alive connection the server has just closed fails at once; a push is safe to repeat
    const res = await push().catch(push);
    const answer = await res.json();
    const refused = (answer.results || []).filter((r) => r.status !== 'ok');
    if (!res.ok || refused.length) throw new Error(`seeding refused: ${res.status} ${JSON.stringify(refused[0] || answer)}`);
  }
  return ops.length;
}

// In the page: the floor, then the data layer's first sync, alternating.
async function measure({ account, runs }) {
  const core = globalThis.dataCore;
  const PULL = '/sync/pull?limit=2000&schema_version=3&entities=customer,address,contact,job,note,round,service,payment_method,tax_code,account,worksheet,worksheet_item,worksheet_user,worker_perm,handin,event,signoff';
  const done = (req) => new Promise((ok) => (req.onsuccess = req.onerror = req.onblocked = () => ok()));

  async function floor(token) {
    const name = 'bench-floor';
    await done(indexedDB.deleteDatabase(name));
    const open = indexedDB.open(name, 1);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('meta', { keyPath: 'k' });
      open.result.createObjectStore('rec', { keyPath: 'key' });
    };
    await done(open);
    const db = open.result;
    const t0 = performance.now();
    let since = 0;
    let epoch = -1;
    let count = 0;
    let last = Promise.resolve();
    for (;;) {
      const res = await fetch(`${PULL}&since=${since}&epoch=${epoch}`, { headers: { Authorization: `Bearer ${token}` } });
      if (!res.ok) throw new Error(`pull refused: ${res.status}`);
      const page = await res.json();
      since = page.next_since;
      epoch = page.epoch;
      const tx = db.transaction(['rec', 'meta'], 'readwrite');
      const rec = tx.objectStore('rec');
      for (const c of page.changes) {
        rec.put({ key: `${c.entity}|${c.uuid}`, entity: c.entity, uuid: c.uuid, version: c.version, seq: c.seq, data: c.data, by: c.updated_by, at: c.updated_at });
      }
      tx.objectStore('meta').put({ k: 'sync', cursor: since, epoch, seq: 0, lastSync: null });
      count += page.changes.length;
      last = new Promise((ok, fail) => ((tx.oncomplete = ok), (tx.onerror = tx.onabort = fail)));
      if (!page.more) break;
    }
    await last;
    const ms = performance.now() - t0;
    db.close();
    await done(indexedDB.deleteDatabase(name));
    return { ms, count };
  }

  async function firstSync() {
    const t0 = performance.now();
    await core.sync();
    const ms = performance.now() - t0;
    if (!core.S.online || core.S.cursor === 0) throw new Error('the sync did not complete');
    return { ms, count: core.S.recs.size };
  }

  const out = { floor: [], bl: [], count: 0 };
  for (let i = 0; i < runs; i += 1) {
    await core.login(account.email, account.password, undefined, account.company);
    // alternate which goes first, so neither always meets a warmer server
    const token = core.S.session.token;
    const f = i % 2 ? null : await floor(token);
    const b = await firstSync();
    const g = f || (await floor(token));
    await core.logout(); // deletes the database: the next run starts from nothing
    if (g.count !== b.count) throw new Error(`floor saw ${g.count} records, the data layer ${b.count}`);
    out.count = b.count;
    out.bl.push(b.ms);
    out.floor.push(g.ms);
  }
  return out;
}

const missing = serverMissing();
if (missing) {
  console.log(`sync benchmark skipped: ${missing}`);
  process.exit(0);
}
const server = await startServer();
let browser = null;
try {
  const missingRoutes = await routesMissing(server.url);
  if (missingRoutes) {
    console.log(`sync benchmark skipped: ${missingRoutes}`);
  } else {
    const account = await newCompany(server);
    const seeder = client(server.url, device());
    await signIn(seeder, account);
    const t0 = Date.now();
    const seeded = await seed(server.url, seeder.S.session.token);
    console.log(`seeded ${seeded} records in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    await seeder.core.logout();

    browser = await launchBrowser();
    // any page of the server's origin gives the data layer its IndexedDB and same-origin fetch
    await browser.page.goto(`${server.url}/manifest.webmanifest`);
    await browser.page.addScriptTag({ content: await dataLayerScript() });
    const r = await browser.page.evaluate(measure, { account, runs: RUNS });
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const bl = median(r.bl);
    const fl = median(r.floor);
    const rate = (ms) => `${Math.round(r.count / (ms / 1000)).toLocaleString('en-GB')} records/s`;
    console.log(`first full sync: ${r.count} records, median of ${RUNS} runs`);
    console.log(`  floor (fetch pages, one transaction per page)  ${(fl / 1000).toFixed(2)} s  ${rate(fl)}`);
    console.log(`  data layer first sync                          ${(bl / 1000).toFixed(2)} s  ${rate(bl)}  ${(bl / fl).toFixed(2)}x floor (target 1.3x)`);
    if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  }
} finally {
  if (browser) await browser.close();
  await server.close();
}
