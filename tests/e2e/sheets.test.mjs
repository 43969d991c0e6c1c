// Managing worksheets and dragging rows and tabs, in real Chromium against the
// real server. The office's data layer in node reads back what the server
// holds and plays the other device.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';
import { DESKTOP, PHONE, shoot } from './support/shots.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted
const NAMES = ['Ann Drag', 'Bob Drag', 'Cat Drag', 'Dan Drag', 'Eve Drag'];

// Worksheets of our own: "Drag round" (five jobs, in two areas), "Ticked
// round" (one job with a tick waiting for sign-off) and "Spare round".
async function addSheets(core) {
  const north = core.uuid();
  const south = core.uuid();
  core.upsert('round', north, { name: 'North test', sort_order: 2 });
  core.upsert('round', south, { name: 'South test', sort_order: 1 });
  const jobs = NAMES.map((name, i) => addJob(core, addCustomer(core, name, String(i + 1)), { price_pence: 1000, frequency_weeks: 4, round: i < 3 ? north : south, round_order: 5 - i }));
  const ticked = addJob(core, addCustomer(core, 'Tia Ticked', '9'), { price_pence: 900, frequency_weeks: 4 });
  const ids = { jobs, ticked, drag: core.newWorksheet('Drag round'), tickedSheet: core.newWorksheet('Ticked round'), spare: core.newWorksheet('Spare round') };
  jobs.forEach((job, i) => core.upsert('worksheet_item', core.uuid(), { worksheet: ids.drag, job, position: i + 1 }));
  core.addJobs(ids.tickedSheet, [ticked]);
  await send(core);
  core.tick(ids.tickedSheet, ticked, 'complete', { date: daysFromToday(0) });
  await send(core);
  return ids;
}

// What the server holds of worksheet `id`: its jobs in order and each item's version.
async function serverSheet(office, id) {
  await office.sync();
  const w = office.worksheets().find((s) => s.uuid === id);
  if (!w) return null;
  return { jobs: w.jobs, versions: Object.fromEntries(w.jobs.map((j) => [j, office.get('worksheet_item', w.itemOf[j]).version])) };
}

const changedVersions = (a, b) => Object.keys(b.versions).filter((j) => a.versions[j] !== b.versions[j]);

describe('managing worksheets and dragging rows and tabs', { skip }, () => {
  let server;
  let logins;
  let office;
  let ids;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'Sheet Rounds', customers: 12, staff: 1 });
    office = await officeCore(server, logins.admin);
    ids = await addSheets(office);
    browser = await launchBrowser();
    page = browser.page;
    await page.goto(`${server.url}/?poll=2`);
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await page.locator('#nav [data-view=work]').click();
    await page.getByRole('heading', { name: 'Scheduling' }).waitFor();
    await settle(page);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const rows = () => page.locator('#sheetPanel tbody tr.wr');
  const row = (job) => page.locator(`#sheetPanel tr.wr[data-row="${job}"]`);
  const shownOrder = () => rows().evaluateAll((trs) => trs.map((tr) => tr.dataset.row));
  const queuedCount = () => page.evaluate(() => BL.S.seq);
  async function openSheet(id, name) {
    await page.locator(`#wsTabs .tabbtn[data-ws="${id}"]`).click();
    await until(`the worksheet ${name} to open`, () => page.evaluate((ws) => UI.ws === ws, id));
  }
  // A mouse press on `from`'s middle, moved to `toY` in steps; released unless told not to.
  async function mouseDrag(from, toY, { release = true } = {}) {
    const box = await from.boundingBox();
    const x = box.x + box.width / 2;
    await page.mouse.move(x, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(x, toY, { steps: 10 });
    if (release) await page.mouse.up();
  }
  const topOf = async (locator) => (await locator.boundingBox()).y + 3;
  // The redraw that follows a drop runs on the page's next turn.
  const redrawn = () => page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
  // A screenshot at the size the page has now, in the middle of a gesture.
  const snap = async (name) => SHOTS && page.screenshot({ path: `${SHOTS}/${name}.png` });

  test('a new worksheet made while Show names a staff member is shown and opened', async () => {
    const staff = (await office.users()).find((u) => u.role === 'worker');
    await page.locator('#wsFilter').selectOption(String(staff.id));
    await page.getByRole('button', { name: 'Add Worksheet' }).click();
    const dialog = page.locator('.modal');
    await dialog.waitFor();
    assert.equal(await page.locator('#mtitle').textContent(), 'New worksheet');
    const cases = [
      ['   ', 'Please enter a name.'],
      [' Drag round ', 'A worksheet with that name already exists.'],
    ];
    for (const [typed, message] of cases) {
      await page.locator('#wsName').fill(typed);
      await dialog.getByRole('button', { name: 'Create' }).click();
      assert.equal(await page.locator('#mmsg').textContent(), message, JSON.stringify(typed));
    }
    assert.deepEqual(await seriousViolations(page, '.modal'), []);
    await page.locator('#wsName').fill('drag round');
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await page.locator('#wsFilter').inputValue(), 'all', 'Show switches to all worksheets');
    const tab = page.getByRole('button', { name: /^drag round 0\/0/ });
    assert.equal(await tab.getAttribute('aria-current'), 'true');
    await settle(page);
    await office.sync();
    assert.ok(office.worksheets().some((w) => w.name === 'drag round'), 'the server has it');

    // A double click renames it; its own name is not taken.
    await tab.dblclick();
    assert.equal(await page.locator('#mtitle').textContent(), 'Rename worksheet');
    assert.equal(await page.locator('#wsName').inputValue(), 'drag round');
    await page.locator('#wsName').fill('Fresh round');
    await page.locator('.modal').getByRole('button', { name: 'Rename' }).click();
    await page.locator('#wsTabs .tabbtn', { hasText: 'Fresh round' }).waitFor();
    assert.deepEqual(browser.errors, []);
  });

  test('a worksheet whose tick waits for sign-off is not deleted, on the screen or by the server; Clear warns', async () => {
    await openSheet(ids.tickedSheet, 'Ticked round');
    await page.getByRole('button', { name: 'Delete Worksheet' }).click();
    await page.locator('#toast').getByText('Sign this worksheet off first: 1 tick on “Ticked round” is still waiting for sign-off.').waitFor();
    assert.equal(await page.locator('.modal').count(), 0, 'no question is asked');

    // Another device that asks anyway is refused by the server.
    office.deleteWorksheet(ids.tickedSheet);
    await office.sync();
    assert.deepEqual(office.rejected().map((r) => [r.entity, r.code, r.message]), [
      ['worksheet', 'conflict', 'Sign this worksheet off first: ticks on it are still waiting for sign-off.'],
    ]);
    office.clearRejected();
    assert.ok((await serverSheet(office, ids.tickedSheet)), 'the worksheet is still on the server');

    await page.getByRole('button', { name: 'Clear Worksheet' }).click();
    assert.match(await page.locator('.modal-body').textContent(), /Take all 1 job off “Ticked round”.*The worksheet itself stays\. 1 tick is still waiting for sign-off: sign the worksheet off first/);
    await page.locator('.modal').getByRole('button', { name: 'Clear worksheet' }).click();
    await page.locator('#toast').getByText('Worksheet cleared').waitFor();
    await settle(page);
    assert.deepEqual((await serverSheet(office, ids.tickedSheet)).jobs, []);
    await page.getByRole('button', { name: 'Delete Worksheet' }).click();
    await page.locator('#toast').getByText('Sign this worksheet off first: 1 tick on “Ticked round” is still waiting for sign-off.').waitFor();
  });

  test('the job order dialog moves a job up and resets to the areas’ order', async () => {
    await openSheet(ids.drag, 'Drag round');
    const first = await serverSheet(office, ids.drag);
    assert.deepEqual(first.jobs, ids.jobs);
    await page.getByRole('button', { name: 'Worksheet Job Order' }).click();
    const lines = page.locator('#joList li');
    await until('five lines', async () => (await lines.count()) === 5);
    assert.match(await page.locator('.modal .jointro').textContent(), /^Drag round · the order jobs are worked and printed$/);
    assert.match(await lines.nth(0).textContent(), /^1Ann Drag — 1 Mill Lane/);
    assert.equal(await lines.nth(0).getByRole('button', { name: 'Move up' }).isDisabled(), true);
    assert.equal(await lines.nth(4).getByRole('button', { name: 'Move down' }).isDisabled(), true);
    assert.deepEqual(await seriousViolations(page, '.modal'), []);
    await shoot(page, 'job-order-dialog');

    const seq = await queuedCount();
    await lines.nth(1).getByRole('button', { name: 'Move up' }).click();
    assert.equal((await queuedCount()) - seq, 2, '▲ on the second line writes two items');
    assert.match(await lines.nth(0).textContent(), /Bob Drag/);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Move down', 'the focus stays with the moved job');

    // South (sort_order 1) before North (2), each by round order.
    await page.locator('.modal').getByRole('button', { name: 'Reset to area order' }).click();
    const areaOrder = [ids.jobs[4], ids.jobs[3], ids.jobs[2], ids.jobs[1], ids.jobs[0]];
    assert.match(await lines.nth(0).textContent(), /Eve Drag/);
    await page.locator('.modal').getByRole('button', { name: 'Done' }).click();
    await settle(page);
    assert.deepEqual((await serverSheet(office, ids.drag)).jobs, areaOrder);
    // back to the order the drag tests expect
    office.upsertMany(ids.jobs.map((job, i) => {
      const w = office.worksheets().find((s) => s.uuid === ids.drag);
      return ['worksheet_item', w.itemOf[job], { worksheet: ids.drag, job, position: i + 1 }];
    }));
    await send(office);
    await settle(page);
    await until('the first order back', async () => (await shownOrder()).join() === ids.jobs.join());
  });

  test('dragging row 3 of 5 to the top writes three items; in place, a 4 px wiggle and Escape write nothing', async () => {
    await openSheet(ids.drag, 'Drag round');
    const start = await serverSheet(office, ids.drag);
    const grip = (i) => rows().nth(i).locator('td.grab');

    // in place: picked up, moved, and let go over its own place
    let seq = await queuedCount();
    const box = await grip(1).boundingBox();
    await mouseDrag(grip(1), box.y + box.height / 2 + 12, { release: false });
    assert.equal(await rows().nth(1).getAttribute('class').then((c) => c.includes('dragging')), true, 'the drag began');
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();
    await redrawn();
    // a 4 px wiggle is a click
    const third = await grip(2).boundingBox();
    await mouseDrag(grip(2), third.y + third.height / 2 + 4);
    assert.equal(await page.locator('.draglabel').count(), 0);
    // Escape puts everything back
    await mouseDrag(grip(4), await topOf(rows().nth(0)), { release: false });
    assert.match(await page.locator('.draglabel').textContent(), /^Eve Drag · 5 Mill Lane/);
    await page.keyboard.press('Escape');
    await page.mouse.up();
    await until('the rows drawn again', async () => (await page.locator('#sheetPanel tr.dragging').count()) === 0);
    assert.equal((await queuedCount()) - seq, 0, 'nothing queued');
    assert.deepEqual(await shownOrder(), ids.jobs);

    // row 3 to the top, with a look at the drag on the way
    seq = await queuedCount();
    await mouseDrag(grip(2), await topOf(rows().nth(0)), { release: false });
    assert.equal(await page.locator('#sheetPanel tr.drop-before').getAttribute('data-row'), ids.jobs[0]);
    await snap('row-drag-desktop');
    await page.mouse.up();
    assert.equal((await queuedCount()) - seq, 3, 'three items queued');
    await settle(page);
    const end = await serverSheet(office, ids.drag);
    assert.deepEqual(end.jobs, [ids.jobs[2], ids.jobs[0], ids.jobs[1], ids.jobs[3], ids.jobs[4]]);
    assert.deepEqual(changedVersions(start, end).sort(), [ids.jobs[0], ids.jobs[1], ids.jobs[2]].sort(), 'the server wrote exactly three items');
    assert.deepEqual(await shownOrder(), end.jobs);
    assert.deepEqual(browser.errors, []);
  });

  test('during a drag another device deletes things: the drop re-creates nothing', async () => {
    await openSheet(ids.drag, 'Drag round');
    const before = await serverSheet(office, ids.drag);
    const [top, second, , , last] = before.jobs;
    // a row drag while the office takes the second job off the worksheet
    await mouseDrag(rows().nth(4).locator('td.grab'), await topOf(rows().nth(0)), { release: false });
    office.removeJob(ids.drag, second);
    await send(office);
    await page.evaluate(() => BL.sync());
    await until('the page to hear of it', () => page.evaluate(({ ws, job }) => !BL.worksheets().find((w) => w.uuid === ws).jobs.includes(job), { ws: ids.drag, job: second }));
    assert.equal(await row(second).count(), 1, 'the list is not redrawn under the pointer');
    await page.mouse.up();
    await settle(page);
    const after = await serverSheet(office, ids.drag);
    assert.deepEqual(after.jobs, [last, ...before.jobs.filter((j) => j !== last && j !== second)]);
    assert.equal(after.jobs.includes(second), false, 'the removed item stays removed');
    assert.equal(after.jobs[1], top);

    // a tab drag while the office deletes the spare worksheet
    const tab = (name) => page.locator('#wsTabs li.wstab', { hasText: name });
    const spare = await tab('Spare round').boundingBox();
    const dragTab = await page.locator(`#wsTabs li.wstab[data-ws="${ids.drag}"]`).boundingBox();
    await page.mouse.move(dragTab.x + dragTab.width / 2, dragTab.y + dragTab.height / 2);
    await page.mouse.down();
    await page.mouse.move(spare.x + spare.width - 4, spare.y + spare.height / 2, { steps: 12 });
    await until('the placeholder to move', async () => (await page.locator('.tabghost').count()) === 1);
    await snap('tab-drag-desktop');
    office.deleteWorksheet(ids.spare);
    await send(office);
    await page.evaluate(() => BL.sync());
    await until('the page to hear of it', () => page.evaluate((ws) => !BL.worksheets().some((w) => w.uuid === ws), ids.spare));
    await page.mouse.up();
    await settle(page);
    await office.sync();
    assert.equal(office.worksheets().some((w) => w.uuid === ids.spare), false, 'the deleted worksheet was not brought back');
    assert.deepEqual(office.rejected(), []);
    // dropped before "Ticked round", where the spare one had been
    const names = office.worksheets().map((w) => w.name);
    assert.deepEqual(names.slice(-3), ['Fresh round', 'Drag round', 'Ticked round']);
    assert.deepEqual(browser.errors, []);
  });

  test('touch: a held finger drags a row; a quick swipe scrolls and drags nothing', async () => {
    await page.setViewportSize(PHONE);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    await openSheet(ids.drag, 'Drag round');
    const before = await serverSheet(office, ids.drag);

    // A quick swipe down on a grip scrolls the page back up by about 10 px (after the
    // browser's own 15 px of slop) and picks nothing up.
    const grip = rows().nth(1).locator('td.grab');
    await grip.scrollIntoViewIfNeeded();
    const g = await grip.boundingBox();
    const scrollBefore = await page.evaluate(() => scrollY);
    let seq = await queuedCount();
    await touch('touchStart', g.x + g.width / 2, g.y + g.height / 2);
    for (let k = 1; k <= 5; k += 1) await touch('touchMove', g.x + g.width / 2, g.y + g.height / 2 + 5 * k);
    await touch('touchEnd');
    await until('the page to scroll', async () => scrollBefore - (await page.evaluate(() => scrollY)) >= 8);
    assert.equal(await page.locator('.draglabel, #sheetPanel tr.lifted, #sheetPanel tr.dragging').count(), 0);
    assert.equal((await queuedCount()) - seq, 0, 'nothing queued');

    // held 400 ms, then moved: the row is dragged to the top
    const from = await rows().nth(2).locator('td.grab').boundingBox();
    const x = from.x + from.width / 2;
    const y0 = from.y + from.height / 2;
    const yTop = await topOf(rows().nth(0));
    seq = await queuedCount();
    await touch('touchStart', x, y0);
    await page.waitForTimeout(400);
    assert.match(await rows().nth(2).getAttribute('class'), /lifted/, 'the held row is picked up');
    for (let k = 1; k <= 8; k += 1) await touch('touchMove', x, y0 + ((yTop - y0) * k) / 8);
    assert.equal(await page.locator('.draglabel').count(), 1);
    await snap('row-drag-phone');
    await touch('touchEnd');
    assert.equal((await queuedCount()) - seq, 3, 'three items queued');
    await settle(page);
    const after = await serverSheet(office, ids.drag);
    assert.deepEqual(after.jobs, [before.jobs[2], before.jobs[0], before.jobs[1], ...before.jobs.slice(3)]);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await page.setViewportSize(DESKTOP);
    assert.deepEqual(browser.errors, []);
  });

  test('delete selected and delete all say what goes and refuse while ticks wait', async () => {
    await page.locator('#wsTabs li.wstab', { hasText: 'Fresh round' }).locator('input.schedpick').check();
    await page.getByRole('button', { name: 'Delete selected (1)' }).click();
    assert.equal(await page.locator('#mtitle').textContent(), 'Delete 1 worksheet');
    assert.match(await page.locator('.modal-body').textContent(), /^Fresh round \(0 jobs\)\.Their jobs go back in the due list\./);
    assert.deepEqual(await seriousViolations(page, '.modal'), []);
    await page.locator('.modal').getByRole('button', { name: 'Delete 1 worksheet' }).click();
    await page.locator('#toast').getByText('1 worksheet deleted').waitFor();
    assert.equal(await page.locator('#wsTabs input.schedpick:checked').count(), 0);
    await page.getByRole('button', { name: 'Delete All Worksheets' }).click();
    await page.locator('#toast').getByText('Sign this worksheet off first: 1 tick on “Ticked round” is still waiting for sign-off.').waitFor();
    await settle(page);
    await office.sync();
    assert.equal(office.worksheets().some((w) => w.name === 'Fresh round'), false);
    assert.ok(office.worksheets().some((w) => w.name === 'Ticked round'));
  });
});
