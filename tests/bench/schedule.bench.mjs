// Schedule redraw benchmark, in headless Chromium: the whole web client with
// a large generated company (4,000 jobs, 3,000 of them on 300 worksheets, the
// rest on the due list; 150,000 events) signed in as an admin. Measures the
// redraw of the Schedule after one change (model build, drawing and layout)
// beside the model build alone in the same run.
// Target: the redraw within 2x of the build alone.

import { launchBrowser } from '../e2e/support/harness.mjs';
import { openClient } from './support/client.mjs';
import { pageScript } from './support/company.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(15, 1);
const SCALE = sized(1, 0.01);
const TARGET = 2;
const ORIGIN = 'http://schedule.bench.invalid';

// Runs in the page: generates the company, opens a worksheet and measures.
function measure({ runs, scale }) {
  const S = BL.S;
  const { id, day } = globalThis.fillCompany(S, { onSheets: 3000 * scale, scale });
  S.lastSync = Date.now();
  S.online = true;
  UI.ws = id('ws', 7);
  render(true);

  const time = (fn) => {
    const t0 = performance.now();
    fn();
    return performance.now() - t0;
  };
  const change = (i) => {
    // one tick layered over the records, as a waiting change would be
    S.recs.set(`event|${id('tick', i)}`, {
      key: `event|${id('tick', i)}`, entity: 'event', uuid: id('tick', i), version: 1, seq: 1e7 + i,
      data: { kind: 'complete', job: id('job', 7), worksheet: id('ws', 7), entry_date: day(705) }, by: 'u1', at: '2025-01-01T00:00:00Z',
    });
    S.ver += 1;
    S.idx = null;
  };
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const res = { build: [], redraw: [] };
  for (let i = 0; i < runs + 3; i += 1) {
    change(2 * i);
    const b = time(() => BL.get('job', id('job', 0)));
    change(2 * i + 1);
    const r = time(() => {
      render();
      void document.body.offsetHeight; // style and layout count too
    });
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
  console.log(`  redraw after one change            ${ms(r.redraw)}  ${(r.redraw / r.build).toFixed(2)}x the build (target ${TARGET}x)`);
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(r.redraw / r.build > TARGET);
} finally {
  await browser.close();
}
