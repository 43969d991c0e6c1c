// Customer drawer benchmark, in headless Chromium against the real server: a
// customer with 2,000 carried-over ledger rows (the drawer asks for the latest
// 500). Measures the first open of the drawer, from openDrawer until it is
// drawn and laid out with the ledger, beside the ledger request alone (fetch
// and parse) in the same run, and prints the ratio.

import { signIn } from '../e2e/support/accounts.mjs';
import { seedDemo } from '../e2e/support/demo.mjs';
import { launchBrowser, startServer, until } from '../e2e/support/harness.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from '../e2e/support/rounds.mjs';
import { missedTarget, sized } from './support/tiny.mjs';

const RUNS = sized(15, 1);
const ROWS = sized(2000, 20);

// Runs in the page: alternates the request alone and a first open of the drawer.
async function measure({ cu, runs }) {
  const panel = document.getElementById('drawer');
  const drawn = () => new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (!UI.dh || !panel.querySelector('.hsum')) return;
      watch.disconnect();
      void panel.offsetHeight; // style and layout count too
      resolve();
    });
    watch.observe(panel, { childList: true, subtree: true });
  });
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const res = { request: [], open: [] };
  for (let i = 0; i < runs + 3; i += 1) {
    delete BL.S.hist[cu];
    let t0 = performance.now();
    const answer = await BL.oldLedger(cu);
    const request = performance.now() - t0;

    closeDrawer();
    delete BL.S.hist[cu]; // a first open: nothing remembered for the customer
    const done = drawn();
    t0 = performance.now();
    openDrawer(cu);
    await done;
    const open = performance.now() - t0;
    if (i >= 3) {
      res.request.push(request);
      res.open.push(open);
    }
    if (answer.total !== undefined) res.total = answer.total;
  }
  const rows = panel.querySelectorAll('.hlist > li').length;
  closeDrawer();
  return { request: median(res.request), open: median(res.open), rows, total: res.total };
}

const server = await startServer();
const browser = await launchBrowser({ serviceWorkers: 'block' });
try {
  const logins = await seedDemo(server, { company: 'Drawer Bench', customers: 20, staff: 0 });
  const office = await officeCore(server, logins.admin);
  const cu = addCustomer(office, 'Lydia Ledger', '7');
  const job = addJob(office, cu, { price_pence: 1800, frequency_weeks: 1 });
  for (let i = 1; i <= ROWS; i += 1) {
    office.upsert('ledger_entry', office.uuid(), { customer: cu, job, entry_date: daysFromToday(-3 * i), kind: 'charge', amount_pence: 1800, details: '' });
  }
  // a sync round sends a limited batch: as many rounds as it takes
  for (let round = 0; round < 50 && office.pending(); round += 1) await office.sync();
  await send(office);

  const { page } = browser;
  await page.goto(server.url);
  await page.locator('#loginform').waitFor();
  await signIn(page, logins.admin);
  await page.locator('#bar').waitFor({ state: 'visible' });
  await until('the company and its balances', () => page.evaluate((id) => BL.S.ledger != null && BL.get('customer', id) != null, cu), { timeout: 60000 });

  const r = await page.evaluate(measure, { cu, runs: RUNS });
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`customer drawer: ${r.total} carried-over rows (${r.rows} history rows drawn); median of ${RUNS} runs`);
  console.log(`  ledger request alone (fetch + parse)   ${ms(r.request)}`);
  console.log(`  first drawer open, drawn with ledger   ${ms(r.open)}  ${(r.open / r.request).toFixed(2)}x the request`);
  if (browser.errors.length) throw new Error(browser.errors.join('\n'));
} finally {
  await browser.close();
  await server.close();
}
