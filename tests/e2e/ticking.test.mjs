import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { seedDemo } from './support/demo.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted
const SHEET = 'Tuesday test round';
const TODAY = daysFromToday(0);
const IN_4_WEEKS = daysFromToday(28);

// Three jobs of our own on a worksheet given to the staff member: a 4-weekly
// job with £10.00 owed from before, another 4-weekly job, and a one-off job
// with £5.00 owed. The first customer last paid in cash.
async function addSheet(core, staffId) {
  const ann = addCustomer(core, 'Ann Tester', '3');
  const bob = addCustomer(core, 'Bob Tester', '5');
  const cat = addCustomer(core, 'Cat Tester', '7');
  const ids = {
    four: addJob(core, ann, { price_pence: 1200, frequency_weeks: 4 }),
    other: addJob(core, bob, { price_pence: 1500, frequency_weeks: 4 }),
    once: addJob(core, cat, { price_pence: 2000, is_oneoff: true }),
  };
  core.adjust(ann, ids.four, 1100, 'Earlier visit', '2026-01-05');
  core.pay(ann, ids.four, 100, 'pm-cash', '2026-01-05');
  core.adjust(cat, ids.once, 500, 'Earlier visit', '2026-01-05');
  ids.ws = core.newWorksheet(SHEET);
  core.addJobs(ids.ws, [ids.four, ids.other, ids.once]);
  await send(core);
  await core.setHolders(ids.ws, [staffId]);
  return ids;
}

describe('ticking off, a worker’s payment, hand-in and End of Day', { skip }, () => {
  let server;
  let logins;
  let office; // the office's data layer in node: the server's own pull
  let ids;
  let admin;
  let worker;

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'Tick Rounds', customers: 24, staff: 1 });
    office = await officeCore(server, logins.admin);
    const staff = (await office.users()).find((u) => u.role === 'worker');
    ids = await addSheet(office, staff.id);
    [admin, worker] = await Promise.all([launchBrowser(), launchBrowser()]);
    for (const [b, who] of [[admin, logins.admin], [worker, logins.workers[0]]]) {
      await b.page.goto(`${server.url}/?poll=2`);
      await b.page.locator('#loginform').waitFor();
      await signIn(b.page, who);
      await b.page.locator('#bar').waitFor({ state: 'visible' });
    }
  });
  after(async () => {
    await admin?.close();
    await worker?.close();
    await server?.close();
  });

  const row = (page, job) => page.locator(`tr.wr[data-job="${job}"], tr.wr[data-row="${job}"]`);
  const shoot = async (page, name) => {
    if (!SHOTS) return;
    for (const [w, h] of [[1240, 860], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await page.waitForTimeout(250);
      await page.screenshot({ path: `${SHOTS}/${name}-${w}.png` });
    }
    await page.setViewportSize({ width: 1240, height: 860 });
  };
  async function openSheet(page) {
    const tab = page.locator('[data-act=sheet]', { hasText: SHEET });
    await tab.waitFor();
    await tab.click();
    await row(page, ids.four).waitFor();
  }
  const serverEvents = async (job) => {
    await office.sync();
    return office.eventsAll(job).map((e) => e.data);
  };

  test('with no signal a worker’s ticks and payment show at once; back online they arrive once', async () => {
    const page = worker.page;
    await openSheet(page);
    const outstandingBefore = Number((await page.locator('.outstanding').textContent()).match(/\d+/)[0]);
    const balanceBefore = await page.evaluate((j) => BL.jobBalance(j), ids.four);

    // The payment form needs the server's word on what is owed: asked while there is signal.
    await row(page, ids.four).locator('[data-act=wpay]').click();
    const pop = page.locator('.paypop');
    await pop.waitFor();
    assert.equal(await pop.locator('#payAmt').inputValue(), '22.00', '£10.00 owed plus today’s £12.00');
    assert.match(await pop.textContent(), /Owed on this job, including today’s visit\./);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'payAmt', 'the amount takes the focus');
    assert.deepEqual(await seriousViolations(page, '.paypop'), []);
    await shoot(page, 'worker-payment-popover');

    await worker.context.setOffline(true);
    await page.keyboard.press('Enter');
    await pop.waitFor({ state: 'detached' });
    await until('the paid mark', async () => (await row(page, ids.four).textContent()).includes('Payment received'));

    await row(page, ids.four).locator('[data-act=tick]').click();
    await row(page, ids.other).locator('[data-act=skip]').click();
    const dialog = page.locator('.modal');
    await dialog.waitFor();
    assert.equal(await page.locator('#mtitle').textContent(), 'Not done');
    assert.equal(await page.locator('#skipNext').getAttribute('data-day'), IN_4_WEEKS, 'proposes the work day plus the frequency');
    assert.deepEqual(await seriousViolations(page, '.modal'), []);
    await shoot(page, 'not-done-dialog');
    await dialog.getByRole('button', { name: 'Mark not done' }).click();

    // Shown at once, before anything was sent.
    assert.equal(await page.evaluate(() => BL.pending()), 3);
    assert.match(await row(page, ids.four).textContent(), /sending…/);
    assert.match(await row(page, ids.other).textContent(), /Not done.*sending…/s);
    assert.match(await page.locator('.daybar').textContent(), /1 of 3 done/);
    assert.match(await page.locator('[data-act=sheet]', { hasText: SHEET }).textContent(), /2\/3/);
    const outstandingAfter = Number((await page.locator('.outstanding').textContent()).match(/\d+/)[0]);
    assert.equal(outstandingAfter, outstandingBefore - 2);
    assert.equal(await page.evaluate((j) => BL.jobBalance(j), ids.four), balanceBefore - 2200 + 1200);
    const dueShown = await row(page, ids.four).locator('.c-due').textContent();
    const priceShown = await row(page, ids.four).locator('.chip.price').textContent();

    // A payment with no signal opens nothing.
    await row(page, ids.once).locator('[data-act=wpay]').click();
    await until('the no-signal toast', async () => (await page.locator('#toast').textContent()) === 'You need signal to record a payment.');
    assert.equal(await page.locator('.paypop').count(), 0);

    await worker.context.setOffline(false);
    await until('everything to be sent', async () => (await page.evaluate(() => BL.pending())) === 0, { timeout: 30000 });
    await until('the confirmed copies', async () => !(await page.locator('#sheetPanel').textContent()).includes('sending…'), { timeout: 30000 });
    assert.equal(await row(page, ids.four).locator('.c-due').textContent(), dueShown, 'the provisional next due date stands');
    assert.match(await row(page, ids.four).textContent(), /Payment received/);

    const four = await serverEvents(ids.four);
    const done = four.filter((e) => e.kind === 'complete' && e.entry_date === TODAY);
    assert.equal(done.length, 1);
    assert.equal(done[0].new_next, IN_4_WEEKS);
    assert.equal((done[0].amount_pence / 100).toFixed(2), priceShown.trim(), 'the price shown is the price charged');
    const paid = four.filter((e) => e.kind === 'payment' && e.entry_date === TODAY);
    assert.deepEqual(paid.map((e) => [e.amount_pence, e.payment_method]), [[-2200, 'pm-cash']], 'counted once, in cash');
    const skipped = (await serverEvents(ids.other)).filter((e) => e.kind === 'skip');
    assert.deepEqual(skipped.map((e) => [e.entry_date, e.amount_pence, e.new_next]), [[TODAY, 0, IN_4_WEEKS]]);
  });

  test('the worker hands the worksheet in and the office sees it handed in', async () => {
    const page = worker.page;
    await page.locator('[data-act=handin]').click();
    await page.locator('.modal').getByRole('button', { name: 'Hand in' }).click();
    await page.locator('[data-act=unhandin]').waitFor();
    assert.equal(await row(page, ids.once).locator('[data-act=tick]').isDisabled(), true, 'a handed-in sheet is locked');

    const desk = admin.page;
    await desk.locator('[data-view=work]').first().click();
    const tab = desk.locator('[data-act=sheet]', { hasText: SHEET });
    await until('the tab to say handed in', async () => (await tab.textContent()).includes('Handed in'), { timeout: 30000 });
  });

  test('End of Day: the suggestion, Mark all done and finishing move every due date as the rules say', async () => {
    const page = admin.page;
    await openSheet(page);
    await page.locator('[data-act=eod]').click();
    const bar = page.locator('.eodbar');
    await bar.waitFor();
    assert.match(await bar.textContent(), /1 of 3 done/);
    assert.match(await bar.textContent(), /£22\.00 collected/);

    await row(page, ids.once).locator('[data-act=paysheet]').click();
    const pop = page.locator('.paypop');
    await pop.waitFor();
    assert.equal(await pop.locator('#payAmt').inputValue(), '25.00');
    assert.match(await pop.textContent(), /Includes £5\.00 owed from earlier visits plus £20\.00 for today\./);
    assert.deepEqual(await seriousViolations(page, '.paypop'), []);
    assert.deepEqual(await seriousViolations(page, '.eodbar'), []);
    await shoot(page, 'end-of-day-suggestion');
    await page.keyboard.press('Escape');
    await pop.waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.act), 'paysheet', 'the focus goes back to the button');
    assert.equal(await bar.isVisible(), true, 'Escape closes the box and nothing else');

    // The price for this day: Escape keeps it, Enter saves it for today only.
    const price = (job) => row(page, job).locator('.c-price');
    await price(ids.once).locator('[data-act=editprice]').click();
    assert.equal(await page.evaluate(() => [document.activeElement.id, document.activeElement.value]).then(String), 'dayPrice,20.00');
    await page.keyboard.type('18');
    await page.keyboard.press('Escape');
    assert.equal((await price(ids.once).textContent()).trim(), '20.00');
    await price(ids.once).locator('[data-act=editprice]').click();
    await page.keyboard.type('18');
    await page.keyboard.press('Enter');
    await until('the toast', async () => (await page.locator('#toast').textContent()) === 'Price for this day only: £18.00');
    assert.equal((await price(ids.once).textContent()).trim(), '18.00');
    assert.equal(await price(ids.once).locator('.dayprice').count(), 1);
    // "Change Price?" pressed by its words keeps the focus in the box; leaving the cell saves both prices.
    await price(ids.other).locator('[data-act=editprice]').click();
    await page.keyboard.type('16.50');
    await price(ids.other).getByText('Change Price?').click();
    assert.equal(await page.evaluate(() => [document.activeElement.id, document.getElementById('chgPrice').checked]).then(String), 'dayPrice,true');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/day-price-1240.png` });
    await page.locator('.sched-head h1').click();
    await until('the toast', async () => (await page.locator('#toast').textContent()) === 'Job price changed to £16.50');

    await page.locator('[data-act=markall]').click();
    await until('the toast', async () => (await page.locator('#toast').textContent()) === '1 marked done — 1 left as not done');
    assert.match(await bar.textContent(), /2 of 3 done/);

    // A payment of the day with no method is pointed out first.
    await page.evaluate((job) => BL.pay(BL.get('job', job).data.customer, job, 300, null, BL.todayISO()), ids.other);
    assert.match(await row(page, ids.other).locator('.chip.nomethod').textContent(), /No method £3\.00/);
    await page.locator('[data-act=eodfinish]').click();
    const ask = page.locator('.modal');
    await ask.waitFor();
    assert.equal(await page.locator('#mtitle').textContent(), 'Payments with no method');
    assert.match(await ask.textContent(), /1 payment has no payment method recorded:\s*Bob Tester — £3\.00/);
    await ask.getByRole('button', { name: 'Go back' }).click();
    assert.equal(await bar.isVisible(), true, 'Go back leaves End of Day open');
    await page.locator('[data-act=eodfinish]').click();
    await page.locator('.modal').getByRole('button', { name: 'Finish anyway' }).click();
    await until('the finish toast', async () => /^End of Day saved — /.test(await page.locator('#toast').textContent()), { timeout: 30000 });
    await bar.waitFor({ state: 'detached' });

    await office.sync();
    const sheet = office.worksheets().find((w) => w.uuid === ids.ws);
    assert.deepEqual(sheet.jobs, [], 'the done and not-done jobs are off the worksheet');
    const job = (id) => office.get('job', id).data;
    assert.equal(job(ids.four).next_due, IN_4_WEEKS, '4-weekly job done today: due in four weeks');
    assert.equal(job(ids.other).next_due, IN_4_WEEKS, 'not done: due again counted from today');
    assert.equal(job(ids.once).next_due ?? null, null, 'a one-off job done has no next due date');
    assert.deepEqual([job(ids.other).price_pence, job(ids.other).day_price_pence, job(ids.other).day_price_date], [1650, 1650, TODAY]);
    assert.equal(job(ids.once).price_pence, 2000, 'a price for one day leaves the usual price');
    const onceTick = office.ticks(ids.once).find((t) => t.data.entry_date === TODAY);
    assert.equal(onceTick.data.amount_pence, 1800, 'the day’s price is charged');
    const ticks = [ids.four, ids.other, ids.once].flatMap((j) => office.ticks(j)).filter((t) => t.data.entry_date === TODAY);
    assert.equal(ticks.length, 3);
    assert.ok(ticks.every((t) => t.data.signoff != null), 'every tick of the day is signed off');
    assert.equal(office.list('handin').filter((h) => h.data.worksheet === ids.ws).length, 0, 'the hand-in is cleared');
    assert.deepEqual([...admin.errors, ...worker.errors], []);
  });
});
