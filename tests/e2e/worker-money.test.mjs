// A worker's money on the day's worksheet, in a real browser against the real
// server: how a payment was paid, the paid marks across an offline reload and
// a refusal, and the hand-in question about jobs not ticked. What the server
// holds is read back through the office's own data layer.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { seedDemo } from './support/demo.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';

const skip = skipReason();
const SHEET = 'Wednesday money round';
const TODAY = daysFromToday(0);
const MARK = 'Payment received';

describe('a worker’s payments, paid marks and hand-in', { skip }, () => {
  let server;
  let browser;
  let page;
  let office; // the office's data layer in node: the server's own pull
  let staff;
  const ids = {};

  before(async () => {
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Worker Money Rounds', customers: 12, staff: 1 });
    office = await officeCore(server, logins.admin);
    staff = (await office.users()).find((u) => u.role === 'worker');
    // Ann last paid in cash; Bob never paid; the others owe nothing yet.
    const names = { ann: 'Ann Cash', bob: 'Bob Never', cat: 'Cat Offline', eve: 'Eve Refused', dan: 'Dan Later' };
    let house = 1;
    for (const [key, name] of Object.entries(names)) {
      const cu = addCustomer(office, name, String(house));
      house += 2;
      ids[key] = { cu, job: addJob(office, cu, { price_pence: 1500, frequency_weeks: 4 }) };
    }
    office.adjust(ids.ann.cu, ids.ann.job, 500, 'Earlier visit', '2026-01-05');
    office.pay(ids.ann.cu, ids.ann.job, 500, 'pm-cash', '2026-01-05');
    const jobs = Object.values(ids).map((x) => x.job);
    ids.ws = office.newWorksheet(SHEET);
    office.addJobs(ids.ws, jobs);
    office.upsert('worker_perm', String(staff.id), { user: staff.id, record_payments: true, edit_customers: false });
    await send(office);
    await office.setHolders(ids.ws, [staff.id]);

    browser = await launchBrowser();
    page = browser.page;
    await page.goto(`${server.url}/?poll=2`);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.workers[0]);
    await page.locator('#bar').waitFor({ state: 'visible' });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const row = (key) => page.locator(`tr.wr[data-job="${ids[key].job}"]`);
  const pop = () => page.locator('.paypop');
  async function openSheet() {
    const tab = page.locator('[data-act=sheet]', { hasText: SHEET });
    await tab.waitFor();
    await tab.click();
    await row('ann').waitFor();
  }
  async function openPayment(key) {
    if (await pop().count()) await page.keyboard.press('Escape'); // left open by a failed test
    await row(key).locator('[data-act=wpay]').click();
    await pop().waitFor();
  }
  const paymentsOnServer = async (key) => {
    await office.sync();
    return office.eventsAll(ids[key].job)
      .filter((e) => e.data.kind === 'payment' && e.data.entry_date === TODAY)
      .map((e) => [e.data.amount_pence, e.data.payment_method ?? null]);
  };
  const marked = async (key) => (await row(key).textContent()).includes(MARK);

  test('the worker’s form asks how it was paid, starting from how the customer usually pays', async () => {
    await openSheet();
    await openPayment('ann');
    assert.equal(await page.locator('#payMethod').inputValue(), 'pm-cash', 'Ann usually pays in cash');
    assert.deepEqual(await page.locator('#payMethod option').allTextContents(), ['Not recorded', 'Cash', 'Cheque', 'Bank transfer', 'GoCardless']);
    assert.equal(await page.locator('#payAmt').inputValue(), '15.00', 'today’s visit, nothing owed before');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'payAmt', 'the amount still takes the focus');
    assert.equal(await pop().locator('#payDate').count(), 0, 'no date: the payment is dated the work date');
    assert.deepEqual(await seriousViolations(page, '.paypop'), []);
    await page.locator('#payMethod').selectOption('pm-cheque');
    await page.locator('#payAmt').press('Enter');
    await pop().waitFor({ state: 'detached' });

    // A customer with no usual method is left with none: End of Day asks about it.
    await openPayment('bob');
    assert.equal(await page.locator('#payMethod').inputValue(), '', 'nobody chose a method');
    await page.locator('#payAmt').fill('7.50');
    await page.keyboard.press('Enter');
    await pop().waitFor({ state: 'detached' });

    await settle(page);
    assert.deepEqual(await paymentsOnServer('ann'), [[-1500, 'pm-cheque']], 'the method the worker chose');
    assert.deepEqual(await paymentsOnServer('bob'), [[-750, null]], 'no method nobody chose');
  });

  test('a paid mark made with no signal survives a reload and stays once the payment is confirmed', async (t) => {
    t.after(() => browser.context.setOffline(false));
    await openSheet();
    await until('the offline copy of the page', () => page.evaluate(() => Boolean(navigator.serviceWorker?.controller)));
    await openPayment('cat');
    await browser.context.setOffline(true);
    await page.keyboard.press('Enter');
    await pop().waitFor({ state: 'detached' });
    await until('the paid mark', () => marked('cat'));

    await page.reload();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await openSheet();
    assert.equal(await page.evaluate(() => BL.pending()), 1, 'the payment still waits');
    assert.equal(await marked('cat'), true, 'the mark is back after the reload, with no signal');
    assert.equal(await marked('dan'), false);

    await browser.context.setOffline(false);
    await settle(page, 30000);
    assert.equal(await marked('cat'), true, 'confirmed, the mark stays');
    assert.deepEqual(await paymentsOnServer('cat'), [[-1500, null]], 'sent once');
  });

  test('a payment the server refuses takes its paid mark with it', async (t) => {
    t.after(() => browser.context.setOffline(false));
    await openSheet();
    await openPayment('eve');
    await browser.context.setOffline(true);
    await page.keyboard.press('Enter');
    await pop().waitFor({ state: 'detached' });
    await until('the paid mark', () => marked('eve'));

    // meanwhile the office stops this worker recording payments
    office.upsert('worker_perm', String(staff.id), { user: staff.id, record_payments: false });
    await send(office);
    await browser.context.setOffline(false);
    await until('the refusal', () => page.evaluate(() => BL.rejected().length === 1 && BL.pending() === 0), { timeout: 30000 });
    await until('the mark to go', async () => !(await marked('eve')));
    assert.equal(await marked('cat'), true, 'a confirmed payment keeps its mark');
    assert.deepEqual(await paymentsOnServer('eve'), []);
  });

  test('handing in says how many jobs are not ticked yet', async () => {
    const ask = 'Hand “Wednesday money round” to your admin for checking? You can take it back if you need to change something.';
    const question = async () => {
      await page.locator('[data-act=handin]').click();
      const dialog = page.locator('.modal');
      await dialog.waitFor();
      const text = (await dialog.locator('.modal-body').textContent()).trim();
      return { dialog, text };
    };
    const cancel = async (dialog) => {
      await dialog.getByRole('button', { name: 'Cancel' }).click();
      await dialog.waitFor({ state: 'detached' });
    };
    const tick = (key) => row(key).locator('[data-act=tick]').click();
    await openSheet();

    await tick('ann');
    await tick('bob');
    let { dialog, text } = await question();
    assert.equal(text, `3 jobs on it are not ticked yet. ${ask}`);
    await cancel(dialog);

    await tick('cat');
    await tick('eve');
    ({ dialog, text } = await question());
    assert.equal(text, `1 job on it is not ticked yet. ${ask}`);
    await cancel(dialog);

    await tick('dan');
    ({ dialog, text } = await question());
    assert.equal(text, ask, 'every job ticked: the question alone');
    await dialog.getByRole('button', { name: 'Hand in' }).click();
    await page.locator('[data-act=unhandin]').waitFor();
    await settle(page);
    await office.sync();
    assert.deepEqual(office.list('handin').filter((h) => h.data.worksheet === ids.ws).map((h) => h.data.entry_date), [TODAY]);
    assert.deepEqual(browser.errors, []);
  });
});
