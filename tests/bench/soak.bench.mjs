// Soak test of offline sync against the real server: three devices running the real data layer
// (in node, fake-indexeddb as each device's database) make 10,000 changes between them — ticks,
// payments and edits of the same customers — while their networks drop at random, answers are
// lost on the way back, pages reload, and the server is killed with SIGKILL and started again
// three times. At the end every device's copy must equal the server's, and the server must hold
// every change exactly once. Prints the counts; fails when any change was lost or doubled.
//
// REZEVO_SOAK_CHANGES sets another number of changes; REZEVO_SOAK_SEED another random seed.
// A tiny run (REZEVO_BENCH_TINY=1) makes 150 changes.

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { startServer } from '../e2e/support/harness.mjs';
import { client, device, newCompany, serverMissing, signIn } from '../e2e/data/support.mjs';
import { sized } from './support/tiny.mjs';

const CHANGES = Number(process.env.REZEVO_SOAK_CHANGES) || sized(10000, 150);
const SEED = Number(process.env.REZEVO_SOAK_SEED) || 20261216;
const DEVICES = 3;
const CRASHES = 3;
const CUSTOMERS = 24;
const SHARED = 4; // customers whose names every device keeps editing

// A small seeded generator, so a failing run can be repeated.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const rand = random(SEED);
const pick = (list) => list[Math.floor(rand() * list.length)];
const chance = (p) => rand() < p;
const pause = () => new Promise((r) => setImmediate(r));

// Customers, each with an address and a job, all jobs on one worksheet, and a payment method.
async function makeCompany(server, account) {
  const office = client(server.url, device());
  await signIn(office, account);
  await office.core.sync();
  const core = office.core;
  const method = core.upsert('payment_method', core.uuid(), { name: 'Cash', sort_order: 0 });
  const customers = [];
  const jobs = [];
  for (let i = 0; i < CUSTOMERS; i += 1) {
    const customer = core.upsert('customer', core.uuid(), { name: `Customer ${i}` });
    core.upsert('address', core.uuid(), { customer, line1: `${i} High Street`, postcode: 'LS1 1AA', is_billing: true });
    const job = core.upsert('job', core.uuid(), {
      customer, price_pence: 1500 + i * 100, frequency_weeks: 4, next_due: core.todayISO(), status: 'Active',
    });
    customers.push(customer);
    jobs.push({ job, customer });
  }
  const sheet = core.newWorksheet('Soak');
  await core.sync();
  core.addJobs(sheet, jobs.map((j) => j.job));
  await core.sync();
  if (core.pending() || core.rejected().length) throw new Error(`the company was not set up: ${JSON.stringify(core.rejected())}`);
  return { method, sheet, customers, jobs };
}

// A page's network: up or down, and losing that share of the answers on their way back.
function network(lossRate = 0) {
  const net = { up: true, lossRate, loseAnswer: () => chance(net.lossRate) };
  return net;
}

// One device: its database and page storage outlive its page, which may reload at any time.
function makeDevice(server, n) {
  const dev = device();
  const net = network();
  return { n, dev, net, page: client(server.url, dev, net), round: null };
}

async function syncRound(d) {
  d.round = d.page.core.sync();
  await d.round;
  d.round = null;
}

// A reload: the old page dies mid-round (its requests fail from now on) and a new page starts
// from what the device kept.
async function reload(server, d) {
  const dead = d.page;
  dead.net.up = false;
  if (d.round) await d.round;
  d.net = network(dead.net.lossRate);
  d.page = client(server.url, d.dev, d.net);
  if (!(await d.page.core.init())) throw new Error(`device ${d.n} lost its session on reload`);
}

// The change's op id: the last entry of the outbox, just queued.
const lastOpId = (d) => d.page.S.outbox[d.page.S.outbox.length - 1].op.op_id;

function makeChange(d, company, made, edits) {
  const core = d.page.core;
  const roll = rand();
  if (roll < 0.4) {
    const { job } = pick(company.jobs);
    const id = core.tick(company.sheet, job, chance(0.8) ? 'complete' : 'skip');
    made.push({ op: lastOpId(d), entity: 'event', uuid: id });
  } else if (roll < 0.7) {
    const { job, customer } = pick(company.jobs);
    const id = core.pay(customer, job, 100 + Math.floor(rand() * 5000), company.method);
    made.push({ op: lastOpId(d), entity: 'event', uuid: id });
  } else {
    const customer = company.customers[Math.floor(rand() * SHARED)];
    const name = `Customer edit ${made.length} by device ${d.n}`;
    core.upsert('customer', customer, { name });
    made.push({ op: lastOpId(d), entity: 'customer', uuid: customer });
    edits.set(customer, (edits.get(customer) || 0) + 1);
  }
}

// Every device's network comes back and syncs until nothing waits; then one more round each,
// so every device has pulled what the others sent last.
async function settle(devices) {
  for (const d of devices) Object.assign(d.net, { up: true, lossRate: 0 });
  for (let pass = 0; pass < 50; pass += 1) {
    for (const d of devices) await syncRound(d);
    if (devices.every((d) => d.page.core.pending() === 0 && d.page.S.acked.length === 0 && d.page.S.online)) break;
  }
  for (const d of devices) await syncRound(d);
}

function sql(dbFile, query) {
  const out = execFileSync('sqlite3', ['-json', dbFile, query], { encoding: 'utf8', maxBuffer: 1 << 28 });
  return out.trim() ? JSON.parse(out) : [];
}

// The server's own copy, read from its database: its answers to op ids and its live records.
function serverCopy(server, companyId) {
  const db = join(server.dataDir, 'rezevo.db');
  const answers = new Map(sql(db, `SELECT op_id, answer FROM sync_ops WHERE company_id = '${companyId}'`)
    .map((r) => [r.op_id, JSON.parse(r.answer)]));
  const records = new Map(sql(db, `SELECT entity, uuid, version, data FROM sync_records WHERE company_id = '${companyId}' AND deleted = 0`)
    .map((r) => [`${r.entity}|${r.uuid}`, { version: r.version, data: JSON.parse(r.data) }]));
  return { answers, records };
}

const canonical = (value) => JSON.stringify(value, (_, v) => (v && typeof v === 'object' && !Array.isArray(v)
  ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]])) : v));

// Records on the device that differ from the server's, and records of the server it lacks.
function differences(device, server) {
  let differ = 0;
  for (const [key, rec] of device.page.S.recs) {
    const held = server.records.get(key);
    if (!held || held.version !== rec.version || canonical(held.data) !== canonical(rec.data)) differ += 1;
  }
  for (const key of server.records.keys()) if (!device.page.S.recs.has(key)) differ += 1;
  return differ;
}

function count(made, edits, before, server) {
  const accepted = made.filter((c) => server.answers.get(c.op)?.status === 'ok').length;
  const refused = made.filter((c) => server.answers.has(c.op) && server.answers.get(c.op).status !== 'ok').length;
  // An event is one record made once: a lost one is missing, a doubled one would be a record
  // no device made.
  const missingEvent = (c) => c.entity === 'event' && !server.records.has(`event|${c.uuid}`);
  let lost = made.filter((c) => !server.answers.has(c.op) || missingEvent(c)).length;
  let doubled = 0;
  const events = new Set(made.filter((c) => c.entity === 'event').map((c) => c.uuid));
  for (const key of server.records.keys()) if (key.startsWith('event|') && !events.has(key.slice(6))) doubled += 1;
  // Each edit changes the name, so it raises the customer's version by exactly one.
  for (const [customer, n] of edits) {
    const version = server.records.get(`customer|${customer}`).version;
    const expected = before.get(customer) + n;
    if (version < expected) lost += expected - version;
    if (version > expected) doubled += version - expected;
  }
  return { accepted, refused, lost, doubled };
}

const missing = serverMissing();
if (missing) {
  console.log(`soak test skipped: ${missing}`);
  process.exit(0);
}

const server = await startServer();
try {
  const account = await newCompany(server);
  const company = await makeCompany(server, account);
  const devices = [];
  for (let n = 1; n <= DEVICES; n += 1) {
    const d = makeDevice(server, n);
    await signIn(d.page, account);
    await syncRound(d);
    devices.push(d);
  }
  const before = new Map(company.customers.map((c) => [c, devices[0].page.S.recs.get(`customer|${c}`).version]));
  const made = [];
  const edits = new Map();
  const crashAt = Array.from({ length: CRASHES }, (_, i) => Math.floor((CHANGES * (i + 1)) / (CRASHES + 1)));
  const tally = { drops: 0, reloads: 0, crashes: 0, rounds: 0 };

  // Each device works in its own loop; the server is killed while their rounds are in flight.
  let next = 0;
  const work = devices.map(async (d) => {
    while (next < CHANGES) {
      makeChange(d, company, made, edits);
      next += 1;
      if (chance(0.02)) {
        d.net.up = !d.net.up;
        d.net.lossRate = chance(0.5) ? 0.3 : 0;
        tally.drops += 1;
      }
      if (chance(0.002)) {
        await reload(server, d);
        tally.reloads += 1;
      } else if (chance(0.1) && !d.round) {
        tally.rounds += 1;
        await syncRound(d);
      }
      await pause();
    }
  });
  const chaos = (async () => {
    for (const at of crashAt) {
      while (next < at) await pause();
      const inFlight = devices.map((d) => d.round).filter(Boolean);
      await server.stop('SIGKILL');
      tally.crashes += 1;
      await Promise.all(inFlight);
      for (let i = 0; i < 200 && next < CHANGES; i += 1) await pause(); // changes made while it is down
      await server.start();
    }
  })();
  await Promise.all([...work, chaos]);
  await settle(devices);

  const copy = serverCopy(server, devices[0].page.S.session.tenant_id);
  const counts = count(made, edits, before, copy);
  const diverged = devices.map((d) => differences(d, copy));
  const refusedOnDevices = devices.reduce((n, d) => n + d.page.core.rejected().length, 0);
  console.log(`soak: ${DEVICES} devices, ${made.length} changes made; ${tally.drops} network changes, ` +
    `${tally.reloads} page reloads, ${tally.crashes} server kills (SIGKILL), ${tally.rounds} sync rounds started by changes`);
  console.log(`  changes made ${made.length}, accepted ${counts.accepted}, refused ${counts.refused}, lost ${counts.lost}, doubled ${counts.doubled}`);
  console.log(`  records differing from the server's copy, per device: ${diverged.join(', ')} (${copy.records.size} records on the server)`);
  if (counts.lost || counts.doubled || counts.refused || refusedOnDevices || diverged.some((n) => n > 0)) process.exitCode = 1;
} finally {
  await server.close();
}
