// Schedule redraw benchmark, in headless Chromium: the whole web client with
// a large generated company (4,000 jobs, 3,000 of them on 300 worksheets, the
// rest on the due list; 150,000 events) signed in as an admin. Measures a sync
// that brings one record (a tick from another device: the pull answered at
// once in the page, the model updated, the Schedule drawn and laid out) after
// the last one was drawn, beside a build of the whole model alone in the same
// run (made on the side, so the redraw finds the model as the last sync left it).
// Target: the sync and redraw within 2x of the build alone.

import { launchBrowser } from '../e2e/support/harness.mjs';
import { openClient } from './support/client.mjs';
import { pageScript } from './support/company.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(15, 1);
const SCALE = sized(1, 0.01);
const TARGET = 2;
const ORIGIN = 'http://schedule.bench.invalid';

// Runs in the page: generates the company, opens a worksheet and measures.
async function measure({ runs, scale }) {
  const S = BL.S;
  const { id, day } = globalThis.fillCompany(S, { onSheets: 3000 * scale, scale });
  Object.assign(S, { lastSync: Date.now(), online: true, epoch: 1, cursor: 1e7 });
  Object.assign(UI, { view: 'work', startApplied: true }); // the Schedule, not the admin's start screen
  UI.ws = id('ws', 7);
  render(true);

  // the server's answer to the next pull: one tick made on another device
  let arriving = 0;
  const pullPage = () => ({
    changes: [{
      entity: 'event', uuid: id('tick', arriving), version: 1, seq: 1e7 + arriving + 1, updated_by: 'u1', updated_at: '2025-01-01T00:00:00Z',
      data: { kind: 'complete', job: id('job', 7), customer: id('cust', 7), worksheet: id('ws', 7), entry_date: day(705), amount_pence: 1500, new_next: day(733) },
    }],
    next_since: 1e7 + arriving + 1, epoch: 1, more: false,
  });
  globalThis.fetch = async (url) => {
    if (!String(url).includes('/sync/pull')) throw new TypeError('Failed to fetch');
    return new Response(JSON.stringify(pullPage()), { status: 200, headers: { 'Content-Type': 'application/json' } });
  };

  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const res = { build: [], redraw: [] };
  for (let i = 0; i < runs + 3; i += 1) {
    // the build is timed on the side: the live model stays, as between two syncs in use
    const live = S.idx;
    S.idx = null;
    const t0 = performance.now();
    BL.get('job', id('job', 0));
    const b = performance.now() - t0;
    S.idx = live;
    arriving += 1;
    const t1 = performance.now();
    await BL.sync();
    render();
    void document.body.offsetHeight; // style and layout count too
    const r = performance.now() - t1;
    if (!BL.get('event', id('tick', arriving))) throw new Error('the synced record is not in the model');
    if (i >= 3) {
      res.build.push(b);
      res.redraw.push(r);
    }
  }
  const rows = document.querySelectorAll('#sheetPanel tr.wr').length;
  const groups = document.querySelectorAll('tr.dg.group').length;
  const tabs = document.querySelectorAll('#wsTabs [data-act=sheet]').length;
  return { records: S.recs.size, build: median(res.build), redraw: median(res.redraw), rows, groups, tabs };
}

const browser = await launchBrowser({ serviceWorkers: 'block' });
try {
  const { page } = browser;
  await openClient(browser, ORIGIN, pageScript());
  const r = await page.evaluate(measure, { runs: RUNS, scale: SCALE });
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`schedule redraw: ${r.records} records, ${r.tabs} worksheet tabs, ${r.groups} due groups, ${r.rows} rows open; median of ${RUNS} runs`);
  console.log(`  model build alone                  ${ms(r.build)}`);
  console.log(`  sync of one record and redraw      ${ms(r.redraw)}  ${(r.redraw / r.build).toFixed(2)}x the build (target ${TARGET}x)`);
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(r.redraw / r.build > TARGET);
} finally {
  await browser.close();
}
