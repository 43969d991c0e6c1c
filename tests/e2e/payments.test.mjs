// The payment, visit and adjustment forms in a real browser against the real
// server, opened from buttons as the drawer, the customer window and the Debts
// screen draw them.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { seedDemo } from './support/demo.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';

const skip = skipReason();

describe('payments, visits and adjustments', { skip }, () => {
  let server;
  let browser;
  let page;
  let office;
  const ids = {};

  before(async () => {
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Pay Rounds', customers: 24, staff: 0 });
    office = await officeCore(server, logins.admin);
    ids.credit = addCustomer(office, 'Cara Credit', '1');
    ids.creditJob = addJob(office, ids.credit, { price_pence: 1000, frequency_weeks: 4 });
    // paid by a method the company then stopped taking
    office.upsert('payment_method', 'pm-old', { name: 'Postal order', sort_order: 9 });
    office.pay(ids.credit, null, 500, 'pm-old', '2026-01-05');
    ids.owes = addCustomer(office, 'Owen Owes', '2');
    ids.owesJob = addJob(office, ids.owes, { price_pence: 1000, frequency_weeks: 4 });
    office.adjust(ids.owes, ids.owesJob, 3000, 'Earlier visits', '2026-01-05');
    ids.two = addCustomer(office, 'Tess Two', '4');
    ids.twoA = addJob(office, ids.two, { price_pence: 900, frequency_weeks: 4 });
    ids.twoB = addJob(office, ids.two, { price_pence: 1500, frequency_weeks: 8, service: 'svc-gutters' });
    office.adjust(ids.two, ids.twoA, 400, 'Earlier', '2026-01-05');
    office.adjust(ids.two, ids.twoB, 1500, 'Earlier', '2026-01-05');
    ids.loose = addCustomer(office, 'Lou Loose', '6');
    ids.looseJob = addJob(office, ids.loose, { price_pence: 1100, frequency_weeks: 4 });
    ids.stray = addCustomer(office, 'Stan Stray', '8');
    ids.strayJob = addJob(office, ids.stray, { price_pence: 1300, frequency_weeks: 4 });
    ids.none = addCustomer(office, 'Nora None', '9');
    await send(office);
    // The server refuses removing a method in use; one removed before it did is older data, so
    // the method is made a tombstone in the store itself, before the browser's first pull.
    execFileSync('sqlite3', [join(server.dataDir, 'rezevo.db'),
      `UPDATE sync_records SET deleted = 1, data = NULL WHERE company_id = '${office.S.session.tenant_id}' AND entity = 'payment_method' AND uuid = 'pm-old'`]);

    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    // the boxes open over the Schedule, whose empty space a press outside can land on
    await page.locator('[data-view=work]').first().click();
    await until('the balances', () => page.evaluate((id) => BL.S.ledger != null && BL.get('customer', id) != null, ids.none));
    await page.evaluate(() => document.addEventListener('bl:history', () => (globalThis.heard = (globalThis.heard ?? 0) + 1)));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // A button carrying an action, as another screen draws it, outside the
  // redrawn main area; `where` places it and `wrap` is its container's class.
  async function button(act, cu, { where = 'top:120px;left:40px', wrap = '' } = {}) {
    await page.evaluate(({ act, cu, where, wrap }) => {
      document.getElementById('testbtns')?.remove();
      document.body.insertAdjacentHTML('beforeend',
        `<div id="testbtns" class="${wrap}" style="position:fixed;${where}"><button type="button" id="tb" class="btn small" data-act="${act}" data-cu="${cu}">Open</button></div>`);
    }, { act, cu, where, wrap });
    await page.locator('#tb').click();
  }
  const pop = () => page.locator('.paypop');
  const toastSays = (text) => until(`the toast "${text}"`, async () => (await page.locator('#toast').textContent()) === text);
  const heard = () => page.evaluate(() => globalThis.heard ?? 0);
  const lastEvent = (customer) => page.evaluate((cu) => BL.eventsFor(cu).at(-1)?.data, customer);

  test('a customer in credit starts at 0.00 with the first method, and zero is refused', async () => {
    await button('paycust', ids.credit);
    await pop().waitFor();
    assert.equal(await page.locator('#payAmt').inputValue(), '0.00');
    assert.equal(await pop().locator('.phint').count(), 0, 'no hint');
    assert.equal(await page.locator('#payMethod').inputValue(), 'pm-cash', 'the last method is gone: the first is chosen');
    assert.equal(await page.locator('#payDate').getAttribute('data-day'), daysFromToday(0));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'payAmt');
    await page.keyboard.press('Enter');
    assert.equal(await pop().locator('[data-msg]').textContent(), 'Enter an amount above zero.');
    assert.equal(await pop().count(), 1, 'the box stays open');

    await page.locator('#payAmt').fill('5');
    await page.locator('#payMethod').selectOption('pm-cheque');
    const before = await heard();
    await pop().getByRole('button', { name: 'Save payment' }).click();
    await toastSays('Payment recorded: £5.00');
    assert.equal(await pop().count(), 0);
    const e = await lastEvent(ids.credit);
    assert.deepEqual([e.kind, e.amount_pence, e.payment_method, e.job], ['payment', -500, 'pm-cheque', undefined]);
    await until('bl:history', async () => (await heard()) === before + 1);
  });

  test('the box holds the focus, closes on Escape or a press outside, and gives the focus back', async () => {
    await button('paycust', ids.owes);
    await pop().waitFor();
    assert.equal(await page.locator('#payAmt').inputValue(), '30.00');
    assert.equal(await pop().locator('.phint').textContent(), 'Owes £30.00. Change the amount for a part payment.');
    assert.deepEqual(await seriousViolations(page, '.paypop'), []);
    await pop().getByRole('button', { name: 'Save payment' }).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'payMethod', 'Tab goes round inside the box');
    await page.keyboard.press('Escape');
    assert.equal(await pop().count(), 0);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'tb');

    await button('paycust', ids.owes);
    await pop().waitFor();
    await page.mouse.click(900, 600);
    assert.equal(await pop().count(), 0, 'a press outside closes it');
  });

  test('a box that does not fit below its button opens above it', async () => {
    const height = page.viewportSize().height;
    await button('paycust', ids.owes, { where: `bottom:20px;left:1100px` });
    await pop().waitFor();
    const b = await page.locator('#tb').boundingBox();
    const p = await pop().boundingBox();
    assert.ok(Math.abs(p.y + p.height - (b.y - 6)) < 1.5, `box ends 6 above the button (${p.y + p.height} vs ${b.y})`);
    assert.ok(p.x + p.width <= page.viewportSize().width - 10 + 0.5, 'kept 10 from the right edge');
    assert.ok(p.y >= 10 && b.y + b.height < height);
    await page.keyboard.press('Escape');
  });

  test('a visit goes on a worksheet holding the job, else on "Added visits", made once', async () => {
    await button('visitcust', ids.none);
    await toastSays('This customer has no job to add a visit to.');
    assert.equal(await pop().count(), 0);

    for (const [cu, job] of [[ids.loose, ids.looseJob], [ids.stray, ids.strayJob]]) {
      await button('visitcust', cu);
      await pop().waitFor();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'visitDate');
      await page.locator('#visitDate').fill('');
      await page.keyboard.press('Enter');
      assert.equal(await pop().locator('[data-msg]').textContent(), 'Please enter a date.');
      await page.locator('#visitDate').fill('2026-03-02');
      await pop().getByRole('button', { name: 'Save visit' }).click();
      await toastSays('Visit added');
      const tick = await page.evaluate((j) => BL.ticks(j).map((t) => [t.data.kind, t.data.entry_date, t.data.worksheet]), job);
      const sheets = await page.evaluate(() => BL.worksheets().filter((w) => w.name === 'Added visits').map((w) => [w.uuid, w.jobs]));
      assert.equal(sheets.length, 1, 'one "Added visits" worksheet');
      assert.ok(sheets[0][1].includes(job), 'the job is on it');
      assert.deepEqual(tick, [['complete', '2026-03-02', sheets[0][0]]]);
    }
    await until('the server to take the visits', () => page.evaluate(() => BL.pending() === 0 && BL.rejected().length === 0));
    await office.sync();
    assert.equal(office.worksheets().filter((w) => w.name === 'Added visits').length, 1);
    assert.equal(office.ticks(ids.strayJob).length, 1, 'the server took the tick');
  });

  test('an adjustment for a customer with one job books to the customer; the write-off to the job', async () => {
    await button('adjcust', ids.owes);
    const dialog = page.locator('.modal');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /Owen Owes — currently owes £30\.00/);
    assert.equal(await page.locator('#adjJob').count(), 0, 'no Job drop-down with one job');
    await page.locator('#adjAmt').fill('2');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await toastSays('Balance adjusted');
    let e = await lastEvent(ids.owes);
    assert.deepEqual([e.kind, e.amount_pence, e.details, e.job], ['adjustment', -200, 'Credit', undefined]);

    await button('adjcust', ids.owes);
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Write off the £28.00 owed' }).click();
    await toastSays('Debt written off');
    assert.equal(await page.locator('.modal').count(), 0);
    e = await lastEvent(ids.owes);
    assert.deepEqual([e.kind, e.amount_pence, e.details, e.job], ['adjustment', -2800, 'Written off', ids.owesJob]);
    assert.equal(await page.evaluate((cu) => BL.customerBalance(cu), ids.owes), 0);
  });

  test('in the customer window the adjustment is a box; several jobs offer the one owing most', async () => {
    const before = await heard();
    await button('adjcust', ids.two, { wrap: 'mact' });
    await pop().waitFor();
    assert.equal(await page.locator('.modal').count(), 0, 'a box, not a dialog');
    assert.equal(await page.locator('#adjJob').inputValue(), ids.twoB, 'the job owing most');
    const options = await page.locator('#adjJob option').allTextContents();
    assert.deepEqual(options, ['The whole customer', 'Windows — £9.00 (currently owes £4.00)', 'Gutters — £15.00 (currently owes £15.00)']);
    assert.deepEqual(await seriousViolations(page, '.paypop'), []);
    await page.locator('#adjDir').selectOption('debit');
    await page.locator('#adjAmt').fill('1.50');
    await page.locator('#adjReason').fill('  Ladder hire  ');
    await page.keyboard.press('Enter');
    await toastSays('Balance adjusted');
    const e = await lastEvent(ids.two);
    assert.deepEqual([e.amount_pence, e.details, e.job], [150, 'Ladder hire', ids.twoB]);
    await until('bl:history', async () => (await heard()) === before + 1);

    // a write-off after the balance fell to 0 elsewhere does nothing
    await button('adjcust', ids.two, { wrap: 'mact' });
    await pop().waitFor();
    const count = await page.evaluate((cu) => BL.eventsFor(cu).length, ids.two);
    await page.evaluate((cu) => BL.adjust(cu, null, -BL.customerBalance(cu), 'Settled elsewhere'), ids.two);
    await pop().locator('#adjWriteOff').click();
    assert.equal(await page.evaluate((cu) => BL.eventsFor(cu).length, ids.two), count + 1, 'only the change made elsewhere');
    await page.keyboard.press('Escape');
  });
});
