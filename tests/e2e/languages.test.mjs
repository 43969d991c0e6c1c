// The main screens in German, Polish and pseudo mode, in real Chromium against
// the real server: a translated language leaves no English and cuts off no
// button or heading at the desktop and phone sizes, and pseudo mode leaves no
// text a person reads without its marks.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { addCustomer, addJob, officeCore, send } from './support/rounds.mjs';
import { DESKTOP, PHONE, shoot } from './support/shots.mjs';
import { clipped, englishLeft, englishOf, unmarked } from './support/wording.mjs';

const skip = skipReason();
const SHEET = 'Harbour round';

// A worksheet held by the staff member with two jobs, one owing from before
// and paid in part, so rows, money, history and a payment method show.
async function addSheet(core, staffId) {
  const ann = addCustomer(core, 'Ann Tester', '3');
  const bob = addCustomer(core, 'Bob Tester', '5');
  const jobs = [addJob(core, ann, { price_pence: 123456, frequency_weeks: 4 }), addJob(core, bob, { price_pence: 1500, frequency_weeks: 2 })];
  core.adjust(ann, jobs[0], 2500, 'Balance brought forward', '2026-01-05');
  core.pay(ann, jobs[0], 1000, 'pm-cash', '2026-01-06');
  const ws = core.newWorksheet(SHEET);
  core.addJobs(ws, jobs);
  await send(core);
  await core.setHolders(ws, [staffId]);
}

const synced = (page) =>
  until('the sync to settle', () => page.evaluate(() => Boolean(BL.S.lastSync) && !BL.S.syncing && BL.pending() === 0), { timeout: 60000 });

describe('the screens in each language', { skip }, () => {
  let server;
  let logins;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'Language Rounds', customers: 30, staff: 1, ledgerRows: 40 });
    const office = await officeCore(server, logins.admin);
    await addSheet(office, (await office.users()).find((u) => u.role === 'worker').id);
    browser = await launchBrowser();
    page = browser.page;
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function signInAs(login, lang) {
    await page.goto(server.url);
    await page.evaluate((l) => localStorage.setItem('blsync.lang', l), lang);
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('bar').hidden || document.getElementById('loginform'));
    if (await page.locator('#bar').isVisible()) {
      await page.locator('[data-act=signout]').click();
      await page.locator('#loginform').waitFor();
    }
    // the server's answer on whether a company name is asked for comes first
    await page.locator('#authLinks [data-act=forgot]').waitFor();
    await signIn(page, login);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await synced(page);
  }

  const section = async (view, ready) => {
    await page.locator(`#nav [data-view=${view}]`).click();
    await page.locator(ready).first().waitFor();
  };
  const closeLayer = async (gone) => {
    await page.keyboard.press('Escape');
    await page.locator(gone).waitFor({ state: 'hidden' });
  };

  // The screens an admin walks through, each with the name of its screenshot.
  const adminWalk = [
    ['schedule', () => section('work', '#wsTabs')],
    ['worksheet', async () => {
      await page.locator('#wsTabs [data-act=sheet]', { hasText: SHEET }).click();
      await page.locator('#sheetPanel tr.wr').first().waitFor();
    }],
    ['end-of-day', () => page.locator('[data-act=eod]').click().then(() => page.locator('.eodbar').waitFor())],
    ['drawer', () => page.locator('#sheetPanel tr.wr .c-svc').first().dblclick().then(() => page.locator('#drawer').waitFor())],
    ['areas', async () => {
      await closeLayer('#drawer');
      await page.locator('[data-act=eodcancel]').click();
      await section('rounds', '.areatable');
    }],
    ['debts', () => section('debts', '.debtgroup')],
    ['payment', () => page.locator('.debtgroup [data-act=paycust]').first().click().then(() => page.locator('.paypop').waitFor())],
    ['search', async () => {
      await closeLayer('.paypop');
      await section('search', '#searchInput');
      await page.locator('#searchInput').fill('Tester');
      await page.locator('.searchtable tbody tr').first().waitFor();
    }],
    ['customer-window', async () => {
      await page.locator('.searchtable [data-act=editcust]').first().click();
      await page.locator('.cw-tabs').waitFor();
    }],
    ['frequency', () => page.locator('#j_freqbtn').click().then(() => page.locator('[name=fq_day]').first().waitFor())],
  ];
  const workerWalk = [['my-worksheet', () => page.locator('#sheetPanel tr.wr').first().waitFor()]];

  // Each stop of a walk, checked at both sizes; returns what the check found, by stop.
  async function walk(lang, steps, check) {
    const found = {};
    for (const [name, go] of steps) {
      await go();
      for (const [label, size] of [['desktop', DESKTOP], ['phone', PHONE]]) {
        await page.setViewportSize(size);
        const problems = await check(page);
        if (problems.length) found[`${name} (${label})`] = problems;
      }
      await page.setViewportSize(DESKTOP);
      await shoot(page, `${lang}-${name}`);
    }
    return found;
  }

  for (const lang of ['de', 'pl']) {
    test(`${lang}: no English is left and every button and heading fits`, async () => {
      const english = englishOf(lang);
      const check = async (p) => [...(await englishLeft(p, english)), ...(await clipped(p)).map((t) => `cut off: ${t}`)];
      await signInAs(logins.admin, lang);
      const found = await walk(lang, adminWalk, check);
      await signInAs(logins.workers[0], lang);
      Object.assign(found, await walk(lang, workerWalk, check));
      assert.deepEqual(found, {});
      assert.deepEqual(browser.errors, []);
    });
  }

  test('pseudo mode marks every text a person reads', async () => {
    await signInAs(logins.admin, 'pseudo');
    const found = await walk('pseudo', adminWalk, unmarked);
    await signInAs(logins.workers[0], 'pseudo');
    Object.assign(found, await walk('pseudo', workerWalk, unmarked));
    assert.deepEqual(found, {});
    assert.deepEqual(browser.errors, []);
  });
});
