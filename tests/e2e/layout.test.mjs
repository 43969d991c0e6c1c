// The room each screen gives its work, measured in real Chromium against the
// real server with a generated company: the Schedule's worksheet in End of Day,
// the columns each window width keeps, and a worker's phone screen that holds
// still while a tick is sent, waits and meets lost signal.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { officeCore, send } from './support/rounds.mjs';
import { DESKTOP, PHONE, TABLET, shoot } from './support/shots.mjs';

const skip = skipReason();
const SHEET = 'Fifteen';

const synced = (page) =>
  until('a finished sync with nothing waiting', () => page.evaluate(() => Boolean(BL.S.lastSync) && !BL.S.syncing && BL.pending() === 0), { timeout: 60000 });

// Rows of the open worksheet wholly inside both its scrolling panel and the window.
const rowsInView = (page) =>
  page.evaluate(() => {
    const box = document.getElementById('scSheetWrap').getBoundingClientRect();
    const bottom = Math.min(box.bottom, window.innerHeight);
    const head = document.querySelector('#scSheetWrap thead')?.getBoundingClientRect().bottom ?? box.top;
    return [...document.querySelectorAll('#scSheetWrap tr.wr')]
      .map((r) => r.getBoundingClientRect())
      .filter((r) => r.top >= head - 1 && r.bottom <= bottom + 1).length;
  });

// The toolbar's parts that are shown, each with its top and bottom.
const toolbarParts = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#bar > *, #syncbar > *')]
      .filter((el) => el.id !== 'syncbar' && el.offsetWidth > 0 && getComputedStyle(el).display !== 'none')
      .map((el) => {
        const r = el.getBoundingClientRect();
        return { what: el.id || el.className, top: r.top, bottom: r.bottom, right: r.right };
      }));

// One line: every part overlaps every other vertically, and nothing runs off the right edge.
async function assertOneLine(page, label) {
  const parts = await toolbarParts(page);
  const width = page.viewportSize().width;
  for (const a of parts) {
    assert.ok(a.right <= width, `${label}: ${a.what} ends inside the window`);
    for (const b of parts) assert.ok(a.top < b.bottom && b.top < a.bottom, `${label}: ${a.what} and ${b.what} share one line`);
  }
}

const barHeight = (page) => page.locator('#bar').evaluate((el) => el.getBoundingClientRect().height);
const topOf = (locator) => locator.evaluate((el) => el.getBoundingClientRect().top);

describe('the room the screens give their work', { skip }, () => {
  let server;
  let logins;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'Space Rounds', customers: 60, staff: 1 });
    const office = await officeCore(server, logins.admin);
    const staff = (await office.users()).find((u) => u.role === 'worker');
    const jobs = office.list('job').filter((j) => j.data.status === 'Active').map((j) => j.uuid);
    const fifteen = office.newWorksheet(SHEET);
    office.addJobs(fifteen, jobs.slice(0, 15));
    const second = office.newWorksheet('Second round');
    office.addJobs(second, jobs.slice(15, 19));
    await send(office);
    await office.setHolders(fifteen, [staff.id]);
    await office.setHolders(second, [staff.id]);
    browser = await launchBrowser({ serviceWorkers: 'block' }); // the held pushes must pass the page's own routes
    page = browser.page;
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('in End of Day the due list folds away and a 15-job worksheet shows at least 12 rows at 1240 × 860 and 9 at 900 × 700', async () => {
    await page.goto(`${server.url}/?poll=2`);
    await signIn(page, logins.admin);
    await synced(page);
    await page.locator('[data-view=work]').first().click();
    await page.locator('[data-act=sheet]', { hasText: SHEET }).click();
    await page.locator('#scDue').waitFor();
    await assertOneLine(page, 'the admin toolbar at 1240 px');

    await page.getByRole('button', { name: 'End of Day', exact: true }).click();
    await page.locator('.eodbar').waitFor();
    assert.equal(await page.locator('#scDue').count(), 0, 'the due list is folded in End of Day');
    const rows = await rowsInView(page);
    assert.ok(rows >= 12, `${rows} rows in view`);
    // every row button stays inside its cell and the panel
    const outside = await page.evaluate(() => {
      const panel = document.getElementById('sheetPanel').getBoundingClientRect();
      return [...document.querySelectorAll('#sheetPanel .c-act .btn')].filter((b) => {
        const r = b.getBoundingClientRect();
        const cell = b.closest('td').getBoundingClientRect();
        return r.right > cell.right + 0.5 || r.right > panel.right || r.left < cell.left - 0.5;
      }).length;
    });
    assert.equal(outside, 0, 'no row button pokes out of its cell');
    // a middle-sized window: the bar keeps one line, the rows theirs, and the worksheet most of the height
    await page.setViewportSize(TABLET);
    const middle = await rowsInView(page);
    assert.ok(middle >= 9, `${middle} rows in view at ${TABLET.width} × ${TABLET.height}`);
    await page.setViewportSize(DESKTOP);
    await shoot(page, 'layout-eod');

    await page.getByRole('button', { name: 'Show due jobs' }).click();
    await page.locator('#scDue').waitFor();
    await page.getByRole('button', { name: 'Back' }).click();
    await page.locator('.eodbar').waitFor({ state: 'detached' });
    assert.equal(await page.locator('#scDue').isVisible(), true, 'outside End of Day the list shows by default');
    assert.deepEqual(await seriousViolations(page), []);
  });

  test('outside End of Day the folded due list stays folded on this device', async () => {
    await page.getByRole('button', { name: 'Hide due jobs' }).click();
    await page.locator('#scDue').waitFor({ state: 'detached' });
    await page.reload();
    await page.locator('[data-view=work]').first().click(); // an admin opens on Areas
    await page.getByRole('button', { name: 'Show due jobs' }).waitFor();
    assert.equal(await page.locator('#scDue').count(), 0);
    await page.getByRole('button', { name: 'Show due jobs' }).click();
    await page.locator('#scDue').waitFor();
    await shoot(page, 'layout-schedule');
  });

  test('the day-price editor leaves Owed and the row’s buttons in sight, and a toast never covers the open tab', async () => {
    const row = page.locator('#sheetPanel tr.wr').nth(1);
    await row.locator('.pricebtn').click();
    const editor = row.locator('.priceedit');
    await editor.waitFor();
    const boxes = await row.evaluate((tr) => {
      const r = (sel) => tr.querySelector(sel).getBoundingClientRect();
      return { editor: r('.priceedit'), owed: r('td.c-owed'), act: r('td.c-act') };
    });
    for (const cell of ['owed', 'act']) assert.ok(boxes.editor.right <= boxes[cell].left, `the editor stays clear of ${cell}`);
    // a blank price writes nothing and says so in a toast
    await page.locator('#dayPrice').fill('');
    await page.keyboard.press('Enter');
    await page.locator('#toast.show').waitFor();
    const clear = await page.evaluate(() => {
      const t = document.getElementById('toast').getBoundingClientRect();
      const tab = document.querySelector('.wstab.on').getBoundingClientRect();
      return t.bottom <= tab.top || t.top >= tab.bottom || t.right <= tab.left || t.left >= tab.right;
    });
    assert.equal(clear, true, 'the toast is clear of the open worksheet tab');
  });

  test('each window width keeps the columns it has room for', async () => {
    const cases = [
      { size: DESKTOP, shown: ['.sgrid.admin th.c-area', '.sgrid.admin th.c-freq', '.sgrid.admin th.c-last', '.dgrid th.c-last'] },
      { size: { width: 1000, height: 760 }, hidden: ['.sgrid.admin th.c-area', '.sgrid.admin th.c-freq', '.dgrid th.c-svc', '.dgrid th.c-last', '.dgrid th.c-freq'], shown: ['.sgrid.admin th.c-last', '.sgrid.admin th.c-svc'] },
      { size: { width: 800, height: 700 }, hidden: ['.sgrid.admin th.c-last', '.sgrid.admin th.c-svc', '.sgrid.admin th.c-area'], shown: ['.sgrid.admin th.c-due'] },
    ];
    for (const { size, shown = [], hidden = [] } of cases) {
      await page.setViewportSize(size);
      for (const sel of shown) assert.equal(await page.locator(sel).isVisible(), true, `${sel} at ${size.width} px`);
      for (const sel of hidden) assert.equal(await page.locator(sel).isVisible(), false, `${sel} at ${size.width} px`);
      // the details keep a readable width whatever the window leaves them
      const details = await page.locator('.sgrid.admin th.c-det').evaluate((el) => el.getBoundingClientRect().width);
      assert.ok(details >= 150, `details ${details} px wide at ${size.width} px`);
      // the sections go onto their own line below 1200 px, and the bar never runs off the edge
      const parts = await toolbarParts(page);
      for (const p of parts) assert.ok(p.right <= size.width, `${p.what} inside the window at ${size.width} px`);
    }
    await page.setViewportSize(DESKTOP);

    await page.locator('[data-view=rounds]').first().click();
    await page.locator('#rdTable').waitFor();
    for (const [width, lastShown] of [[1240, true], [1000, false]]) {
      await page.setViewportSize({ width, height: 800 });
      assert.equal(await page.locator('#rdTable th.c-last').isVisible(), lastShown, `Last done at ${width} px`);
    }
    await page.setViewportSize(DESKTOP);
    // no postcode is split over two lines, and Frequency takes only what its chips need
    const split = await page.evaluate(() => [...document.querySelectorAll('#rdTable .pc')].filter((el) => el.getClientRects().length > 1).length);
    assert.equal(split, 0);
    const widths = await page.evaluate(() => ({
      freq: document.querySelector('#rdTable th.c-freq').offsetWidth,
      chip: Math.max(...[...document.querySelectorAll('#rdTable td.c-freq .chip')].map((c) => c.offsetWidth)),
    }));
    assert.ok(widths.freq <= widths.chip + 40, `Frequency ${widths.freq} px for chips of ${widths.chip} px`);
    await shoot(page, 'layout-areas');
    assert.deepEqual(browser.errors, []);
  });

  test('a worker’s phone toolbar keeps one line and its height, and a ticked row stays under the thumb', async () => {
    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.setViewportSize(PHONE);
    await page.goto(`${server.url}/?poll=2`);
    await page.locator('#loginform').waitFor();
    await page.waitForLoadState('networkidle'); // the server's word on the company box has come
    await signIn(page, logins.workers[0]);
    await synced(page);
    await page.locator('[data-act=sheet]', { hasText: SHEET }).click();
    const row = page.locator('#sheetPanel tr.wr').nth(2);
    await row.waitFor();

    assert.ok((await topOf(page.locator('#wsTabs'))) < (await topOf(page.locator('#sheetPanel'))), 'the tabs are above the worksheet');
    for (const name of ['Sign out', 'Language']) {
      // the bar is drawn again at every sync: measured once it stands
      const box = await until(name, () => page.locator('#syncbar').getByRole('button', { name, exact: true }).boundingBox());
      assert.ok(box.width >= 44 && box.height >= 44, `${name}: ${box.width} × ${box.height}`);
    }
    await assertOneLine(page, 'synced');
    const height = await barHeight(page);
    const tickButton = row.locator('.tickbtn');
    const before = { row: await topOf(row), button: await topOf(tickButton) };

    // pushes are held, so the tick waits to be sent
    const held = [];
    let holding = true;
    await page.route('**/sync/push', (route) => (holding ? held.push(route) : route.continue()));
    await tickButton.click();
    await row.locator('.chip.sending').waitFor();
    await page.locator('#syncStatus .pend').waitFor();
    const during = { bar: await barHeight(page), row: await topOf(row), button: await topOf(tickButton) };
    await assertOneLine(page, 'sending');
    await until('the held push', () => held.length > 0);
    holding = false;
    for (const route of held) await route.continue();
    await page.unroute('**/sync/push');
    await synced(page);
    await row.locator('.chip.sending').waitFor({ state: 'detached' });
    const afterwards = { bar: await barHeight(page), row: await topOf(row) };
    await assertOneLine(page, 'after');

    await browser.context.setOffline(true);
    await page.evaluate(() => BL.sync().catch(() => {}));
    await page.locator('#banners .banner').waitFor();
    const offline = { bar: await barHeight(page), row: await topOf(row) };
    await assertOneLine(page, 'offline');

    for (const [when, m] of [['during', during], ['after', afterwards], ['offline', offline]]) {
      assert.equal(m.bar, height, `toolbar height ${when} the tick`);
      assert.equal(m.row, before.row, `the ticked row's place ${when} the tick`);
    }
    assert.equal(during.button, before.button, 'the tick button stays under the thumb');
    // the icon buttons and the screen (the brand's own name is another change's)
    for (const part of ['#syncbar', '#main', '#banners']) assert.deepEqual(await seriousViolations(page, part), [], part);
    await shoot(page, 'layout-worker-offline'); // last: it leaves the window at the desktop size
    await browser.context.setOffline(false);
    assert.deepEqual(browser.errors, []);
  });
});
