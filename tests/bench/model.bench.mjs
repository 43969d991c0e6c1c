// Model build benchmark, in headless Chromium: a large generated company
// (3,000 customers, 4,000 jobs, 150,000 events, 300 worksheets) held as
// confirmed records by the real data layer. Measures one model build after a
// change and the customer index, each beside the floor measured in the same
// run: one pass that only copies the same records into per-entity maps.
// Target: a build within 3x of the floor.

import { launchBrowser } from '../e2e/support/harness.mjs';
import { dataLayerScript } from '../e2e/data/support.mjs';
import { pageScript } from './support/company.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(15, 1);
const SCALE = sized(1, 0.01);
const TARGET = 3;

// Runs in the page: generates the company and measures.
function measure({ runs, scale }) {
  const core = globalThis.dataCore;
  const S = core.S;
  const { id, day } = globalThis.fillCompany(S, { scale });

  const time = (fn) => {
    const t0 = performance.now();
    fn();
    return performance.now() - t0;
  };
  const floor = () => {
    const by = new Map();
    for (const r of S.recs.values()) {
      let m = by.get(r.entity);
      if (!m) by.set(r.entity, (m = new Map()));
      m.set(r.uuid, r);
    }
    return by;
  };
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const res = { floor: [], build: [], custIdx: [] };
  for (let i = 0; i < runs + 3; i += 1) {
    const keep = i >= 3; // warm-up runs are not counted
    const f = time(floor);
    // a change: one tick queued (a waiting change layered over the records)
    core.upsert('event', id('tick', i), { kind: 'complete', job: id('job', i), worksheet: id('ws', i), entry_date: day(705) });
    S.idx = null; // a tick is layered on the built model: the whole build is what is measured
    const b = time(() => core.model());
    const c = time(() => core.custIdx());
    if (keep) {
      res.floor.push(f);
      res.build.push(b);
      res.custIdx.push(c);
    }
  }
  return { records: S.recs.size, floor: median(res.floor), build: median(res.build), custIdx: median(res.custIdx) };
}

const browser = await launchBrowser();
try {
  await browser.page.addScriptTag({ content: await dataLayerScript() });
  await browser.page.addScriptTag({ content: pageScript() });
  const r = await browser.page.evaluate(measure, { runs: RUNS, scale: SCALE });
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`model build: ${r.records} records, median of ${RUNS} runs`);
  console.log(`  floor (copy into per-entity maps)  ${ms(r.floor)}`);
  console.log(`  model build after a change         ${ms(r.build)}  ${(r.build / r.floor).toFixed(2)}x floor (target ${TARGET}x)`);
  console.log(`  customer index                     ${ms(r.custIdx)}  ${(r.custIdx / r.floor).toFixed(2)}x floor`);
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(r.build / r.floor > TARGET);
} finally {
  await browser.close();
}
