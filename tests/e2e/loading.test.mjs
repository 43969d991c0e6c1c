// A first download in real Chromium against the real server with a generated
// company large enough to take several pull pages: the main area says
// "Loading…" with a progress line that rises and never claims an empty due
// list; afterwards every drawn icon of the Schedule has a size, in both widths.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { DESKTOP, PHONE, shoot } from './support/shots.mjs';

const skip = skipReason();
// 300 customers make about 6 pages of 2,000 records; 2,000 customers take minutes to generate here.
const CUSTOMERS = 300;

// Kept by the page from its first paint: every progress line shown, and
// whether "Loading…" or an empty due list's sentence ever appeared.
function recordLoading() {
  const seen = { lines: [], loading: false, nothingWaiting: false, noJobs: false };
  globalThis.loadingSeen = seen;
  new MutationObserver(() => {
    const line = document.querySelector('#loadProgress p')?.textContent;
    if (line && seen.lines.at(-1) !== line) seen.lines.push(line);
    if (document.querySelector('.panel.loading h1')?.textContent === 'Loading…') seen.loading = true;
    const empty = document.querySelector('.dueempty')?.textContent ?? '';
    if (empty.includes('Nothing is waiting')) seen.nothingWaiting = true;
    if (empty.includes('No jobs yet')) seen.noJobs = true;
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Signs, emoji and full-width letters that need a font not every system has.
const FONT_DEPENDENT = /[\u2600-\u27BF\u2B00-\u2BFF\uFF00-\uFFEF\u{1F000}-\u{1FFFF}]/u;

describe('the first download and the drawn icons', { skip }, () => {
  let server;
  let logins;
  let browser;

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'Big Rounds', customers: CUSTOMERS, staff: 1 });
    browser = await launchBrowser();
    await browser.context.addInitScript(recordLoading);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('"Loading…" with a rising progress line, never the empty due list', async () => {
    const { page } = browser;
    await page.goto(server.url);
    // Startup ticked: this admin opens on the Schedule, whose due list is what must not lie
    await page.evaluate(() => localStorage.setItem('blsync.startView', 'work'));
    await signIn(page, logins.admin);
    await until('a progress line with a share', () => page.evaluate(() => globalThis.loadingSeen.lines.some((l) => /about \d+%/.test(l))), { timeout: 60000 });
    await shoot(page, 'first-download');
    await until('the first download to finish', () => page.evaluate(() => Boolean(BL.S.lastSync) && !BL.S.syncing), { timeout: 120000 });
    await page.getByRole('heading', { name: 'Scheduling' }).waitFor();

    const seen = await page.evaluate(() => globalThis.loadingSeen);
    assert.equal(seen.loading, true, '"Loading…" was shown');
    assert.equal(seen.nothingWaiting, false, 'the due list never said nothing was waiting');
    assert.equal(seen.noJobs, false, 'nor that the company has no jobs');
    const progress = seen.lines
      .map((l) => l.match(/^([\d,]+) records? received · about (\d+)%$/))
      .filter(Boolean)
      .map((m) => ({ records: Number(m[1].replace(/,/g, '')), pct: Number(m[2]) }));
    assert.ok(progress.length >= 3, `several pages were reported: ${JSON.stringify(seen.lines)}`);
    for (let i = 1; i < progress.length; i += 1) {
      assert.ok(progress[i].records > progress[i - 1].records, `the count rises: ${JSON.stringify(progress)}`);
      assert.ok(progress[i].pct >= progress[i - 1].pct, `the share never falls: ${JSON.stringify(progress)}`);
    }
    assert.ok(progress.at(-1).pct > progress[0].pct, `the share rises: ${JSON.stringify(progress)}`);
    // the Schedule follows the last page: no wait to save it is shown
    assert.match(seen.lines.at(-1), /^[\d,]+ records received · about \d+%$/, 'the last line told of a page');
    assert.equal(await page.locator('#main .panel.loading').count(), 0, 'the loading panel is gone');
    assert.match(await page.locator('#syncStatus').textContent(), /^Synced/);
    assert.deepEqual(browser.errors, []);
  });

  test('every icon of the Schedule draws at both widths, and no sign is left to a font', async () => {
    const { page } = browser;
    const kinds = new Set();
    async function measure() {
      for (const size of [DESKTOP, PHONE]) {
        await page.setViewportSize(size);
        const icons = await page.evaluate(() =>
          [...document.querySelectorAll('#main svg.icon')].map((svg) => {
            const box = svg.getBoundingClientRect();
            const drawn = svg.getBBox();
            return { kind: svg.getAttribute('class'), width: box.width, height: box.height, drawn: drawn.width + drawn.height };
          }),
        );
        for (const i of icons) kinds.add(i.kind);
        const flat = icons.filter((i) => !(i.width > 0 && i.height > 0 && i.drawn > 0));
        assert.deepEqual(flat, [], `every icon has a drawn size at ${size.width}px`);
      }
      await page.setViewportSize(DESKTOP);
      const text = await page.locator('body').innerText();
      assert.equal(FONT_DEPENDENT.exec(text)?.[0] ?? null, null, 'no sign that needs an emoji or full-width font');
    }

    await page.locator('tr.dg.group [data-act=dueround]').first().click(); // an area's due jobs onto its worksheet
    const first = page.locator('#sheetPanel tr[data-row]').first();
    await first.waitFor();
    const id = await first.getAttribute('data-row');
    const row = page.locator(`#sheetPanel tr[data-row="${id}"]`);
    await page.evaluate((job) => BL.upsert('job', job, { call_ahead: true }), id); // to text before visiting
    await row.locator('.callahead').waitFor();
    assert.equal(await row.locator('.callahead').getAttribute('aria-label'), 'Text or call before visiting');
    await measure();

    await page.locator('[data-act=eod]').click();
    await row.locator('[data-act=tick]').click();
    await row.locator('.tickbtn.on').waitFor();
    await measure();
    await shoot(page, 'rows-icons');
    for (const kind of ['add', 'tick', 'grip', 'call']) assert.ok(kinds.has(`icon icon-${kind}`), `a ${kind} icon: ${[...kinds]}`);
    assert.deepEqual(browser.errors, []);
  });
});
