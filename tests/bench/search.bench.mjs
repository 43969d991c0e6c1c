// Search keystroke benchmark, in headless Chromium: the whole web client with
// a large generated company (3,000 customers with addresses, contacts and
// notes) signed in as an admin, on the Search screen. Measures one keystroke
// (from the input event to the results drawn and laid out) beside one plain
// pass over the cached haystacks (every term looked for in every text, no
// drawing) in the same run, for a narrow, a middling and a broad query.
// Target: a keystroke within 2x of the plain pass. Beside it, the floor for
// the whole keystroke: the pass plus the same finished rows put in place at once. The markup alone (before
// style and layout) is shown too: laying out rows of text costs far more than
// scanning 3,000 short texts, so the drawn rows decide the ratio.

import { launchBrowser } from '../e2e/support/harness.mjs';
import { openClient } from './support/client.mjs';
import { pageScript } from './support/company.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(21, 1);
const SCALE = sized(1, 0.01);
const TARGET = 2;
const ORIGIN = 'http://search.bench.invalid';
// each pair: the text before the keystroke and after it
const QUERIES = sized([
  ['narrow', 'customer 274', 'customer 2741'],
  ['middling', 'customer 2', 'customer 27'],
  ['broad', 'leeds', 'leeds 2'],
], [
  ['narrow', 'customer 1', 'customer 12'],
  ['middling', 'customer', 'customer 2'],
  ['broad', 'leeds', 'leeds 2'],
]);

// Runs in the page: generates the company, opens Search and measures.
function measure({ runs, queries, scale }) {
  const S = BL.S;
  globalThis.fillCompany(S, { onSheets: 3000 * scale, scale });
  S.lastSync = Date.now();
  S.online = true;
  UI.view = 'search';
  UI.q = '';
  render(true);
  const box = document.getElementById('searchInput');
  box.focus();

  const time = (fn) => {
    const t0 = performance.now();
    fn();
    return performance.now() - t0;
  };
  const input = (text) => {
    box.value = text;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const type = (text) => {
    input(text);
    void document.body.offsetHeight; // style and layout count too
  };
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  BL.custIdx(); // the model itself is the schedule benchmark's business
  const cold = time(() => type(queries[0][2]));
  // the same texts Search builds, for the plain pass (its own builder is not on the page)
  const ci = BL.custIdx();
  const words = (records, fields) => (records ?? []).flatMap((r) => fields.map((f) => r.data[f]).filter((v) => v != null && v !== '').map(String));
  const hays = BL.list('customer').map((rec) => [custInfo(rec.uuid)?.name ?? '', rec.data.name ?? '',
    ...words(ci.addr.get(rec.uuid), ['house_no', 'line1', 'line2', 'town', 'postcode']),
    ...words(ci.contact.get(rec.uuid), ['first_name', 'last_name', 'phone', 'mobile', 'email']),
    ...words(ci.note.get(rec.uuid), ['body'])].join(' ').toLowerCase());
  const out = [];
  for (const [name, before, after] of queries) {
    const terms = after.trim().toLowerCase().split(/\s+/);
    const res = { pass: [], key: [], markup: [], floor: [] };
    let found = 0;
    for (let i = 0; i < runs + 3; i += 1) {
      type(before);
      const k = time(() => type(after));
      const drawn = document.querySelector('#searchResults tbody').innerHTML;
      type(before);
      // The floor for the whole keystroke: the plain pass, then the same finished rows put in
      // place at once and laid out.
      const f = time(() => {
        found = hays.filter((h) => terms.every((t) => h.includes(t))).length;
        document.querySelector('#searchResults tbody').innerHTML = drawn;
        void document.body.offsetHeight;
      });
      type(before);
      const m = time(() => input(after));
      void document.body.offsetHeight;
      const p = time(() => {
        found = hays.filter((h) => terms.every((t) => h.includes(t))).length;
      });
      if (i >= 3) {
        res.key.push(k);
        res.markup.push(m);
        res.pass.push(p);
        res.floor.push(f);
      }
    }
    const rows = document.querySelectorAll('#searchResults tbody tr').length;
    out.push({ name, query: after, found, rows, count: document.getElementById('searchCount').textContent, pass: median(res.pass), key: median(res.key), markup: median(res.markup), floor: median(res.floor) });
  }
  return { customers: hays.length, cold, out };
}

const browser = await launchBrowser({ serviceWorkers: 'block' });
try {
  const { page } = browser;
  await openClient(browser, ORIGIN, pageScript());
  const r = await page.evaluate(measure, { runs: RUNS, queries: QUERIES, scale: SCALE });
  const ms = (x) => `${x.toFixed(2)} ms`;
  console.log(`search keystroke: ${r.customers} customers; median of ${RUNS} runs`);
  console.log(`  first keystroke on a new model (haystacks built)  ${ms(r.cold)}`);
  for (const q of r.out) {
    console.log(`  ${q.name.padEnd(8)} "${q.query}": ${q.found} found, ${q.rows} rows drawn (${q.count})`);
    console.log(`    plain pass over the haystacks   ${ms(q.pass)}`);
    console.log(`    keystroke to markup in place    ${ms(q.markup)}  ${(q.markup / q.pass).toFixed(2)}x the pass`);
    console.log(`    keystroke to results drawn      ${ms(q.key)}  ${(q.key / q.pass).toFixed(2)}x the pass (target ${TARGET}x)`);
    console.log(`    the pass, then the same rows placed at once and laid out  ${ms(q.floor)}: the keystroke is ${(q.key / q.floor).toFixed(2)}x this floor`);
  }
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
  missedTarget(r.out.some((q) => q.key / q.pass > TARGET));
} finally {
  await browser.close();
}
