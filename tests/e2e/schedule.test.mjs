// The Schedule in real Chromium against the real server with a generated
// company: an admin builds a worksheet from the due list, gives it to a
// staff member, and that worker sees only it, also offline after a reload.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { signIn } from './support/accounts.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { shoot } from './support/shots.mjs';

const skip = skipReason();
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// axe is loaded as an init script: the page's content policy refuses added scripts.
async function seriousAxe(page) {
  const found = await page.evaluate(async () => {
    const r = await globalThis.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${v.id}: ${v.nodes[0]?.html}`);
  });
  return found;
}

const synced = (page) =>
  until('the first sync with nothing waiting', () => page.evaluate(() => Boolean(BL.S.lastSync) && !BL.S.syncing && BL.pending() === 0), { timeout: 60000 });

describe('the Schedule', { skip }, () => {
  let server;
  let logins;
  let admin;
  let worker;
  let built; // { name, rows }

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { customers: 60, staff: 3 });
    admin = await launchBrowser();
    worker = await launchBrowser();
    for (const b of [admin, worker]) await b.context.addInitScript({ path: AXE });
  });
  after(async () => {
    await admin?.close();
    await worker?.close();
    await server?.close();
  });

  test('an admin opens an area of the due list, ticks three jobs and makes a new worksheet of them', async () => {
    const { page } = admin;
    await page.goto(server.url);
    await signIn(page, logins.admin);
    await page.locator('[data-view=work]').first().click(); // an admin opens on Areas
    await page.getByRole('heading', { name: 'Scheduling' }).waitFor();
    await synced(page);

    const group = page.locator('tr.dg.group').filter({ has: page.locator('.c-count', { hasText: /^0\/([3-9]|\d\d+)$/ }) }).first();
    const area = (await group.locator('.c-area').textContent()).trim();
    await group.locator('.c-area').click();
    const children = page.locator('tr.dg.child');
    await until('the area to open', async () => (await children.count()) >= 3);
    assert.equal(await group.locator('.opener').getAttribute('aria-expanded'), 'true');

    const picked = [];
    for (let i = 0; i < 3; i += 1) {
      const row = page.locator('tr.dg.child').nth(i);
      picked.push((await row.locator('.c-area').textContent()).split(' — ')[0]);
      await row.locator('input[type=checkbox]').check();
    }
    assert.equal(await page.locator('tr.dg.group .c-count').first().textContent(), `3/${await children.count()}`);
    const mixed = await page.locator('tr.dg.group input[data-act=duesel]').first().evaluate((b) => b.indeterminate || b.checked);
    assert.equal(mixed, true);
    assert.match(await page.locator('.selvalue').textContent(), /Total Selected: £\d/);

    await page.locator('#newSheetChk').check();
    await page.getByRole('button', { name: 'Add To Worksheet' }).click();
    await page.locator('#toast').getByText(`3 jobs added to “${area}”`).waitFor();
    assert.equal(await page.locator('#newSheetChk').isChecked(), false, '"New worksheet:" is a one-shot');
    assert.equal(await page.locator('tr.dg.child input:checked').count(), 0, 'the selection is emptied');

    const tab = page.locator('#wsTabs [data-act=sheet]', { hasText: new RegExp(`^${area} 0/3`) });
    assert.equal(await tab.getAttribute('aria-current'), 'true');
    const names = await page.locator('#sheetPanel tr.wr .rowlink').allTextContents();
    assert.deepEqual(names.map((n) => n.split(' - ').slice(1).join(' - ')), picked, 'rows in area order');
    assert.match(await page.locator('.sheetfoot .totals').textContent(), /No\. of Jobs: 3/);
    built = { name: area, rows: picked };

    await page.locator('#sheetPanel tr.wr .c-svc').first().click();
    assert.equal(await page.locator('#sheetPanel tr.wr.sel').count(), 1, 'a click on a row outlines it');
    await page.getByRole('button', { name: 'Worksheet Job Order' }).click();
    assert.equal(await page.locator('#mtitle').textContent(), 'Worksheet job order');
    assert.equal(await page.locator('#joList li').count(), 3);
    await page.locator('.modal').getByRole('button', { name: 'Done' }).click();

    assert.deepEqual(await seriousAxe(page), []);
    await shoot(page, 'schedule-admin');
    assert.deepEqual(admin.errors, []);
  });

  test('the worksheet given to a staff member is the only one that worker sees, also offline after a reload', async () => {
    assert.ok(built, 'the worksheet was built');
    const a = admin.page;
    await synced(a);
    const staff = logins.workers[2];
    await a.evaluate(async ({ name, email }) => {
      const ws = BL.worksheets().find((w) => w.name === name);
      const users = await BL.users();
      await BL.setHolders(ws.uuid, [users.find((u) => u.email === email).id]);
    }, { name: built.name, email: staff.email });

    const { page, context } = worker;
    await page.goto(server.url);
    await signIn(page, staff);
    await page.getByRole('heading', { name: 'My worksheets' }).waitFor();
    await synced(page);
    const tabs = page.locator('#wsTabs [data-act=sheet]');
    await until('the worksheet', async () => (await page.locator('#sheetPanel tr.wr').count()) === 3);
    assert.deepEqual(await tabs.allTextContents(), [`${built.name} 0/3`]);
    assert.equal(await page.locator('#nav').isHidden(), true, 'one section: no section tabs');
    assert.match(await page.locator('.daybar').textContent(), /0 of 3 done/);
    const rows = await page.locator('#sheetPanel tr.wr .c-det b').allTextContents();
    assert.deepEqual(rows, built.rows);
    assert.equal(await page.getByRole('button', { name: 'Finished for the day' }).isEnabled(), true);

    assert.deepEqual(await seriousAxe(page), []);
    await shoot(page, 'schedule-worker');

    await until('the offline cache to take control', () => page.evaluate(() => Boolean(navigator.serviceWorker?.controller)), { timeout: 30000 });
    await context.setOffline(true);
    await page.reload();
    await page.getByRole('heading', { name: 'My worksheets' }).waitFor();
    await until('the worksheet from the local database', async () => (await page.locator('#sheetPanel tr.wr').count()) === 3);
    assert.deepEqual(await tabs.allTextContents(), [`${built.name} 0/3`]);
    await context.setOffline(false);
    assert.deepEqual(worker.errors, []);
  });
});
