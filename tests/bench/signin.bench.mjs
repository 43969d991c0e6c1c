// A big company in the whole web client, headless Chromium against the real server: a
// generated company (`rezevo-server seed-demo`, 3,000 customers) signed into from nothing.
//
// 1. Sign-in click to a usable Schedule beside the moment the last pull page arrived, in
//    rounds interleaved with two floors of the same records already parsed in the page:
//    written into IndexedDB one value per record (the data layer's layout) and one value per
//    page of 2,000. Target: the Schedule at most 1.1x the last page's arrival.
// 2. Offline, N changes queued one task at a time with the Schedule shown, at 500 and 5,000:
//    main-thread time per change (target: at 5,000 at most 1.1x that at 500, and under 8 ms),
//    then one sync, checked by a pull of the whole company: each change there exactly once.

import { launchBrowser, startServer } from '../e2e/support/harness.mjs';
import { seedDemo } from '../e2e/support/demo.mjs';
import { signIn } from '../e2e/support/accounts.mjs';
import { serverMissing } from '../e2e/data/support.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const CUSTOMERS = sized(3000, 20);
const ROUNDS = sized(3, 1);
const SIZES = sized([500, 5000], [20, 200]);
const USABLE_TARGET = 1.1;
const QUEUE_RATIO_TARGET = 1.1;
const QUEUE_MS_TARGET = 8;

// In every page from its start: when each pull answer has been read in full.
function watchPulls() {
  globalThis.benchPulls = [];
  const text = Response.prototype.text;
  Response.prototype.text = async function read() {
    const body = await text.call(this);
    if (this.url.includes('/sync/pull')) globalThis.benchPulls.push({ at: performance.now(), last: body.includes('"more":false') });
    return body;
  };
}

// In the floors' page: the pages a first sync receives, fetched once and kept parsed, outside any timing.
async function fetchPages(token) {
  const pages = [];
  let query = 'since=0&epoch=-1';
  for (let more = true; more; ) {
    const res = await fetch(`/sync/pull?${query}&limit=2000&schema_version=3&entities=${globalThis.benchEntities}`, { headers: { Authorization: `Bearer ${token}` } });
    if (!res.ok) throw new Error(`pull refused: ${res.status}`);
    const page = await res.json();
    pages.push(page);
    more = page.more;
    query = `since=${page.next_since}&epoch=${page.epoch}&walk_since=0&walk_seq=${page.walk_seq}`;
  }
  globalThis.benchPages = pages;
  return pages.reduce((n, p) => n + p.changes.length, 0);
}

// In the page: the same records written into a fresh database, `perPage` one value per page.
async function floor(perPage) {
  const done = (req) => new Promise((ok) => (req.onsuccess = req.onerror = req.onblocked = () => ok()));
  const name = 'bench-floor';
  await done(indexedDB.deleteDatabase(name));
  const open = indexedDB.open(name, 1);
  open.onupgradeneeded = () => {
    open.result.createObjectStore('meta', { keyPath: 'k' });
    open.result.createObjectStore('rec', { keyPath: 'key' });
    open.result.createObjectStore('page', { keyPath: 'n' });
  };
  await done(open);
  const db = open.result;
  const asRecord = (c) => ({ key: `${c.entity}|${c.uuid}`, entity: c.entity, uuid: c.uuid, version: c.version, seq: c.seq, data: c.data, by: c.updated_by, at: c.updated_at });
  const t0 = performance.now();
  const commits = globalThis.benchPages.map((page, n) => {
    const tx = db.transaction(['rec', 'page', 'meta'], 'readwrite');
    if (perPage) tx.objectStore('page').put({ n, changes: page.changes.map(asRecord) });
    else for (const c of page.changes) tx.objectStore('rec').put(asRecord(c));
    tx.objectStore('meta').put({ k: 'sync', cursor: page.next_since, epoch: page.epoch });
    return new Promise((ok, fail) => ((tx.oncomplete = ok), (tx.onerror = tx.onabort = fail)));
  });
  await Promise.all(commits);
  const ms = performance.now() - t0;
  db.close();
  await done(indexedDB.deleteDatabase(name));
  return ms;
}

// In the page: the time of the first frame at which the Schedule is drawn with the data in.
function scheduleShown() {
  return new Promise((ok) => {
    const look = () => {
      const drawn = BL.S.lastSync && document.body.classList.contains('sched') && !document.querySelector('#main .panel.loading');
      if (drawn) ok(performance.now());
      else requestAnimationFrame(look);
    };
    look();
  });
}

// Opens the sign-in screen, with the Schedule as the admin's start and the click's time kept.
async function openSignIn(page, url) {
  await page.goto(url);
  await page.locator('#loginform').waitFor();
  await page.evaluate(() => {
    localStorage.setItem('blsync.startView', 'work');
    document.addEventListener('click', (e) => {
      if (e.target.closest('#loginform button[type=submit]')) globalThis.benchClick = performance.now();
    }, true);
  });
}

async function signInRound(page, url, admin) {
  await openSignIn(page, url);
  await signIn(page, admin);
  const usableAt = await page.evaluate(scheduleShown);
  return page.evaluate(async (usable) => {
    while (BL.S.syncing) await new Promise((r) => setTimeout(r, 20));
    const last = globalThis.benchPulls.find((p) => p.last);
    const r = { lastPage: last.at - globalThis.benchClick, usable: usable - globalThis.benchClick, records: BL.S.recs.size };
    return r;
  }, usableAt);
}

async function signOut(page) {
  await page.evaluate(() => BL.logout());
  await page.locator('#loginform').waitFor();
}

// In the page: `n` new customers queued one task at a time, as separate clicks would be;
// the main thread is never idle meanwhile, so the time taken is its time.
async function queueOffline(n) {
  const { port1, port2 } = new MessageChannel();
  const nextTask = () => new Promise((r) => ((port1.onmessage = r), port2.postMessage(0)));
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const t0 = performance.now();
  for (let i = 0; i < n; i += 1) {
    BL.upsert('customer', crypto.randomUUID(), { name: `Offline ${n}-${i}` });
    await nextTask();
  }
  await frame(); // the last redraw
  const ms = performance.now() - t0;
  if (BL.pending() !== n) throw new Error(`${BL.pending()} waiting after queueing ${n}`);
  return ms;
}

// In the page: sends everything, then counts the queued names in a pull of the whole company.
async function sendAndCount(n) {
  while (BL.pending() || BL.S.syncing) {
    if (BL.S.syncing) await new Promise((r) => setTimeout(r, 20));
    else await BL.sync();
  }
  const token = BL.S.session.token;
  const seen = new Map();
  let query = 'since=0&epoch=-1';
  for (let more = true; more; ) {
    const res = await fetch(`/sync/pull?${query}&limit=2000&schema_version=3&entities=customer`, { headers: { Authorization: `Bearer ${token}` } });
    const page = await res.json();
    for (const c of page.changes) {
      const name = c.data?.name ?? '';
      if (!c.deleted && name.startsWith(`Offline ${n}-`)) seen.set(name, (seen.get(name) ?? 0) + 1);
    }
    more = page.more;
    query = `since=${page.next_since}&epoch=${page.epoch}&walk_since=0&walk_seq=${page.walk_seq}`;
  }
  return { distinct: seen.size, twice: [...seen.values()].filter((k) => k > 1).length, refused: BL.rejected().length };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;

const missing = serverMissing();
if (missing) throw new Error(`sign-in benchmark cannot run: ${missing}`);
const server = await startServer();
let browser = null;
try {
  const logins = await seedDemo(server, { company: 'Bench Big Rounds', customers: CUSTOMERS, staff: 1 });
  browser = await launchBrowser({ serviceWorkers: 'block' });
  const { page, context } = browser;
  await context.addInitScript(watchPulls);
  const { SYNC_ENTITIES } = await import('../../client/data/bl/sync.js');
  await context.addInitScript((e) => (globalThis.benchEntities = e), SYNC_ENTITIES);

  // the records a first sync brings, parsed once for the floors in a page of their own,
  // which no sign-in or sign-out reloads
  await openSignIn(page, server.url);
  await signIn(page, logins.admin);
  await page.evaluate(scheduleShown);
  const floorPage = await context.newPage();
  await floorPage.goto(`${server.url}/manifest.webmanifest`);
  const changes = await floorPage.evaluate(fetchPages, await page.evaluate(() => BL.S.session.token));
  await signOut(page);

  const runs = { usable: [], lastPage: [], perRecord: [], perPage: [] };
  for (let i = 0; i < ROUNDS; i += 1) {
    // the order turns each round, so neither side always meets a warm or a cold browser
    const floors = async () => {
      runs.perRecord.push(await floorPage.evaluate(floor, false));
      runs.perPage.push(await floorPage.evaluate(floor, true));
    };
    if (i % 2 === 0) await floors();
    const r = await signInRound(page, server.url, logins.admin);
    runs.usable.push(r.usable);
    runs.lastPage.push(r.lastPage);
    if (i % 2 === 1) await floors();
    if (i < ROUNDS - 1) await signOut(page);
  }
  const usable = median(runs.usable);
  const lastPage = median(runs.lastPage);
  const perRecord = median(runs.perRecord);
  const perPage = median(runs.perPage);
  console.log(`big company: ${CUSTOMERS} customers, a first sync brings ${changes} changes; median of ${ROUNDS} rounds`);
  console.log(`  sign-in click to the last pull page read         ${s(lastPage)}`);
  console.log(`  sign-in click to a usable Schedule               ${s(usable)}  ${(usable / lastPage).toFixed(2)}x the last page (target ${USABLE_TARGET}x)`);
  console.log(`  IndexedDB floor, one value per record            ${s(perRecord)}`);
  console.log(`  IndexedDB floor, one value per page of 2,000     ${s(perPage)}  ${(perPage / perRecord).toFixed(2)}x one per record`);
  let missed = usable / lastPage > USABLE_TARGET;

  // still signed in from the last round, the Schedule shown
  const perChange = {};
  for (const n of SIZES) {
    await context.setOffline(true);
    const ms = await page.evaluate(queueOffline, n);
    await context.setOffline(false);
    const r = await page.evaluate(sendAndCount, n);
    if (r.distinct !== n || r.twice || r.refused) throw new Error(`${n} changes: ${JSON.stringify(r)} on the server`);
    perChange[n] = ms / n;
    console.log(`  ${String(n).padStart(5)} changes queued offline: ${perChange[n].toFixed(2)} ms of main thread each; on the server each exactly once`);
  }
  const [small, large] = SIZES;
  const ratio = perChange[large] / perChange[small];
  console.log(`  per-change time at ${large} is ${ratio.toFixed(2)}x that at ${small} (target ${QUEUE_RATIO_TARGET}x, and under ${QUEUE_MS_TARGET} ms)`);
  missed ||= ratio > QUEUE_RATIO_TARGET || perChange[large] > QUEUE_MS_TARGET;
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(missed);
} finally {
  if (browser) await browser.close();
  await server.close();
}
