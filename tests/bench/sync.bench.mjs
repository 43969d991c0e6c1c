// First sync benchmark, in headless Chromium against the real server: a generated company
// of about 60,000 changes (`rezevo-server seed-demo`, 500 customers, with the worksheet
// items its sign-offs removed) taken from nothing by the real data layer, with the
// browser's own request headers (so compressed as browsers get it): from sign-in until every
// record is stored and the model is built.
//
// Beside it, in the same run and the same browser, the floor: the same records, already in
// the page's memory as parsed objects, written into IndexedDB, one readwrite transaction per
// page of 2,000. Everything between the two is the cost of fetching, of the server and of the
// data layer. Target: first sync within 1.3x of the floor.

import { execFileSync } from 'node:child_process';
import { launchBrowser, SERVER_BIN, startServer } from '../e2e/support/harness.mjs';
import { dataLayerScript, serverMissing } from '../e2e/data/support.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(Number(process.env.REZEVO_BENCH_RUNS) || 3, 1);
const CUSTOMERS = sized(500, 20);
const COMPANY = 'Bench Rounds';
const TARGET = 1.3;

// Generates the company into the server's data folder (with the server stopped).
function seedDemo(dataDir) {
  const out = execFileSync(SERVER_BIN, ['--data-dir', dataDir, 'seed-demo', '--company', COMPANY,
    '--customers', String(CUSTOMERS)], { encoding: 'utf8' });
  const admin = /admin:\s+(\S+)\s+(\S+)/.exec(out);
  const records = /\((\d+) records\)/.exec(out);
  if (!admin) throw new Error(`seed-demo printed no admin login:\n${out}`);
  return { email: admin[1], password: admin[2], company: COMPANY, changes: records ? Number(records[1]) : NaN };
}

// In the page: the pages a first sync receives, fetched once and kept parsed, outside any timing.
async function fetchPages(account) {
  const core = globalThis.dataCore;
  await core.login(account.email, account.password, undefined, account.company);
  const token = core.S.session.token;
  const PULL = '/sync/pull?limit=2000&schema_version=3&entities=customer,address,contact,job,note,round,service,payment_method,tax_code,account,worksheet,worksheet_item,worksheet_user,worker_perm,handin,event,signoff';
  const pages = [];
  let since = 0;
  let epoch = -1;
  let walk = '';
  for (let more = true; more; ) {
    const res = await fetch(`${PULL}&since=${since}&epoch=${epoch}${walk}`, { headers: { Authorization: `Bearer ${token}` } });
    if (!res.ok) throw new Error(`pull refused: ${res.status}`);
    const page = await res.json();
    pages.push(page);
    ({ next_since: since, epoch, more } = page);
    walk = `&walk_since=0&walk_seq=${page.walk_seq}`; // as the data layer's round asks
  }
  await core.logout();
  globalThis.benchPages = pages;
  const changes = pages.reduce((n, p) => n + p.changes.length, 0);
  const deletions = pages.reduce((n, p) => n + p.changes.filter((c) => c.deleted).length, 0);
  return { pages: pages.length, changes, deletions };
}

// In the page: one floor run and one first sync, in the given order.
async function measure({ account, floorFirst }) {
  const core = globalThis.dataCore;
  const done = (req) => new Promise((ok) => (req.onsuccess = req.onerror = req.onblocked = () => ok()));

  async function floor() {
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
    let stored = 0;
    const commits = [];
    for (const page of globalThis.benchPages) {
      const tx = db.transaction(['rec', 'meta'], 'readwrite');
      const rec = tx.objectStore('rec');
      for (const c of page.changes) {
        const key = `${c.entity}|${c.uuid}`;
        if (c.deleted) rec.delete(key);
        else rec.put({ key, entity: c.entity, uuid: c.uuid, version: c.version, seq: c.seq, data: c.data, by: c.updated_by, at: c.updated_at });
      }
      tx.objectStore('meta').put({ k: 'sync', cursor: page.next_since, epoch: page.epoch, seq: 0, lastSync: null });
      commits.push(new Promise((ok, fail) => ((tx.oncomplete = ok), (tx.onerror = tx.onabort = fail))));
    }
    await Promise.all(commits);
    const ms = performance.now() - t0;
    const count = await new Promise((ok) => {
      const req = db.transaction('rec').objectStore('rec').count();
      req.onsuccess = () => ok(req.result);
    });
    stored = count;
    db.close();
    await done(indexedDB.deleteDatabase(name));
    return { ms, count: stored };
  }

  async function firstSync() {
    const t0 = performance.now();
    await core.login(account.email, account.password, undefined, account.company);
    await core.sync();
    core.model();
    const ms = performance.now() - t0;
    if (!core.S.online || core.S.cursor === 0) throw new Error('the sync did not complete');
    const count = core.S.recs.size;
    await core.logout(); // deletes the database: the next run starts from nothing
    return { ms, count };
  }

  const f = floorFirst ? await floor() : null;
  const b = await firstSync();
  const g = f || (await floor());
  if (g.count !== b.count) throw new Error(`the floor stored ${g.count} records, the data layer ${b.count}`);
  return { floor: g.ms, bl: b.ms, count: b.count };
}

const missing = serverMissing();
if (missing) {
  console.log(`sync benchmark skipped: ${missing}`);
  process.exit(0);
}
const server = await startServer();
let browser = null;
try {
  await server.stop();
  const account = seedDemo(server.dataDir);
  await server.start();
  console.log(`generated company: ${CUSTOMERS} customers, ${account.changes} changes`);

  browser = await launchBrowser();
  // any page of the server's origin gives the data layer its IndexedDB and same-origin fetch
  await browser.page.goto(`${server.url}/manifest.webmanifest`);
  await browser.page.addScriptTag({ content: await dataLayerScript() });
  const sent = await browser.page.evaluate(fetchPages, account);
  console.log(`a first sync receives ${sent.changes} changes in ${sent.pages} pages, ${sent.deletions} of them deletions`);
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await browser.page.evaluate(measure, { account, floorFirst: i % 2 === 0 }));
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const bl = median(runs.map((r) => r.bl));
  const fl = median(runs.map((r) => r.floor));
  const count = runs[0].count;
  const rate = (ms) => `${Math.round(count / (ms / 1000)).toLocaleString('en-GB')} records/s`;
  console.log(`first sync: ${count} records stored, median of ${RUNS} runs`);
  console.log(`  floor (parsed records written, one transaction per 2,000)  ${(fl / 1000).toFixed(2)} s  ${rate(fl)}`);
  console.log(`  sign-in to records stored and model built                  ${(bl / 1000).toFixed(2)} s  ${rate(bl)}  ${(bl / fl).toFixed(2)}x floor (target ${TARGET}x)`);
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(bl / fl > TARGET);
} finally {
  if (browser) await browser.close();
  await server.close();
}
