// The record forms and the Areas screen in a real browser against a real
// server: new customers and their first job, the Frequency dialog, area
// names and values, re-ordering, and field-by-field merging of offline edits.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted

describe('record forms and the Areas screen', { skip }, () => {
  let server;
  let browser;
  let page;
  let account;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    page.on('dialog', (d) => d.accept());
    account = await adminCompany(server);
    await signInAs(page, account);
    // with a service, "+ Customer" opens the customer dialog rather than the first-time guide
    await page.evaluate(() => BL.upsert('service', BL.uuid(), { name: 'Windows' }));
    await settle(page);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function signInAs(p, a, timeout) {
    await p.goto(server.url);
    await p.locator('#loginform').waitFor();
    await signIn(p, a);
    await p.locator('#bar').waitFor({ state: 'visible' });
    await settle(p, timeout);
  }

  const outbox = (p) => p.evaluate(() => BL.S.outbox.map((e) => [e.op.entity, e.op.op, e.op.uuid, e.op.patch]));
  const modalGone = (p) => until('the dialog to close', async () => (await p.locator('#modalhost').innerHTML()) === '');
  // Adding a customer ends in the customer drawer on them; Escape closes it.
  async function customerAdded(p) {
    await modalGone(p);
    await p.locator('#drawer').waitFor();
    const shown = await p.evaluate(() => [UI.drawer, BL.S.outbox.find((e) => e.op.entity === 'customer')?.op.uuid]);
    assert.equal(shown[0], shown[1], 'the drawer shows the new customer');
    await p.keyboard.press('Escape');
    await p.locator('#drawer').waitFor({ state: 'hidden' });
  }

  async function openAreas(p) {
    await p.locator('[data-view=rounds]').click();
    await p.locator('#roundPicker').waitFor();
  }

  async function addArea(p, name) {
    await p.locator('[data-act=addround]').click();
    await p.locator('#rn').fill(name);
    await p.keyboard.press('Enter');
    await modalGone(p);
  }

  test('a new customer with only a street: one customer, one billing address, no contact, in that order, all on the server', async () => {
    await openAreas(page);
    await addArea(page, 'North');
    await settle(page);
    await browser.context.setOffline(true);
    await page.locator('#syncbar [data-act=newcust]').click();
    await page.locator('#f_line1').fill('  Mill Lane ');
    await page.locator('#f_addjob').uncheck();
    assert.equal(await page.locator('#f_jobsec').isHidden(), true, 'the job section hides with its box');
    await page.getByRole('button', { name: 'Add customer' }).click();
    await customerAdded(page);
    const sent = await outbox(page);
    assert.deepEqual(sent.map(([entity, op]) => `${entity} ${op}`), ['customer upsert', 'address upsert']);
    const [[, , custId, customer], [, , addrId, address]] = sent;
    assert.deepEqual(customer, { reference: '' });
    assert.deepEqual(address, { customer: custId, is_billing: true, line1: 'Mill Lane' });

    await browser.context.setOffline(false);
    await settle(page);
    const confirmed = await page.evaluate(
      ([c, a]) => [BL.S.recs.get(`customer|${c}`)?.data, BL.S.recs.get(`address|${a}`)?.data, BL.custIdx().contact.get(c)],
      [custId, addrId],
    );
    assert.deepEqual(confirmed[0], { reference: '' });
    assert.equal(confirmed[1].line1, 'Mill Lane');
    assert.equal(confirmed[2], undefined, 'no contact');
  });

  test('a new customer with a job: the Frequency dialog sets the job, and the job joins the open area last', async () => {
    await browser.context.setOffline(true);
    await page.locator('#syncbar [data-act=newcust]').click();
    await page.locator('#f_first').fill('Ann');
    await page.locator('#f_last').fill('Lee');
    await page.locator('#f_phone').fill('0113 496 0000');
    assert.equal(await page.locator('#j_round option:checked').textContent(), 'North', 'the open area is the default');
    await page.locator('#j_price').fill('12.50');
    await page.locator('#j_freqbtn').click();
    await page.locator('#fq_n').fill('6');
    await page.getByLabel('One Off Job').check();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.freqbox').count(), 0, 'Escape closes the Frequency dialog');
    assert.equal(await page.locator('#f_first').inputValue(), 'Ann', 'and leaves the form open');
    assert.equal(await page.locator('#j_freqbtn').textContent(), '4-weekly');

    await page.locator('#j_freqbtn').click();
    assert.equal(await page.evaluate(() => document.activeElement.id), 'fq_n', 'the weeks box has the focus');
    await page.locator('#fq_n').fill('6');
    await page.getByLabel('Any', { exact: true }).uncheck();
    await page.getByLabel('Monday').check();
    await page.getByLabel('Wednesday').check();
    await page.getByLabel('Week 2').check();
    await page.locator('[data-fq=ok]').click();
    assert.equal(await page.locator('#j_freqbtn').textContent(), '6-weekly · Mon/Wed · Week 2');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'j_freqbtn', 'the focus returns to the button');
    await page.getByRole('button', { name: 'Add customer' }).click();
    await customerAdded(page);

    const sent = await outbox(page);
    assert.deepEqual(sent.map(([entity]) => entity), ['customer', 'contact', 'job']);
    const job = sent[2][3];
    assert.equal(job.customer, sent[0][2]);
    assert.deepEqual(
      [job.price_pence, job.frequency_weeks, job.freq_days, job.freq_any, job.freq_week_of_month, job.round_order, job.status],
      [1250, 6, [1, 3], false, 2, 1, 'Active'],
    );
    await browser.context.setOffline(false);
    await settle(page);
    await page.locator('#roundStatus').selectOption('all');
    const row = page.locator('#rdTable tbody tr').first();
    assert.match(await row.textContent(), /Ann Lee/);
    assert.equal(await row.locator('.chip.freq').textContent(), '6-weekly · Mon/Wed · Week 2');
  });

  test('letters in the price box queue nothing at all, not even the customer', async () => {
    // a decimal-comma language, where the amount box is plain text
    await page.evaluate(() => localStorage.setItem('blsync.lang', 'de'));
    await page.reload();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
    // offline, so what was queued is still there to read (a push would send it within 350 ms)
    await browser.context.setOffline(true);
    await page.locator('#syncbar [data-act=newcust]').click();
    await page.locator('#f_first').fill('Otto');
    await page.locator('#j_price').fill('zwölf');
    await page.locator('.modal-foot .btn.primary').click();
    assert.equal(await page.locator('#mmsg').textContent(), 'Geben Sie den Preis als Betrag ein, z. B. 12,50.');
    assert.deepEqual(await outbox(page), []);
    await page.locator('#j_price').fill('12,50');
    await page.locator('.modal-foot .btn.primary').click();
    await modalGone(page);
    const sent = await outbox(page);
    assert.deepEqual([sent[0][3], sent.at(-1)[3].price_pence], [{ name: 'Otto' }, 1250]);
    await browser.context.setOffline(false);
    await settle(page);
    await page.evaluate(() => localStorage.setItem('blsync.lang', 'en-GB'));
    await page.reload();
    await page.locator('#bar').waitFor({ state: 'visible' });
  });

  test('moving a job down past a hidden inactive job keeps the hidden job\'s number on the server', async () => {
    await openAreas(page);
    await addArea(page, 'South');
    const ids = await page.evaluate(() => {
      const area = BL.list('round').find((r) => r.data.name === 'South').uuid;
      const make = (name, status, order) => {
        const cu = BL.upsert('customer', BL.uuid(), { name });
        return BL.upsert('job', BL.uuid(), { customer: cu, round: area, status, round_order: order, frequency_weeks: 4, price_pence: 1000 });
      };
      return [make('Alpha', 'Active', 1), make('Hidden', 'InActive', 2), make('Bravo', 'Active', 3)];
    });
    await settle(page);
    await page.locator('#roundStatus').selectOption('Active');
    const names = () => page.locator('#rdTable tbody .cname').allTextContents();
    assert.deepEqual(await names(), ['Alpha', 'Bravo']);
    await page.locator('#rdTable tbody tr').first().locator('[data-act=rddown]').click();
    await until('the rows to trade places', async () => (await names()).join() === 'Bravo,Alpha');
    await settle(page);

    const other = await launchBrowser();
    try {
      await signInAs(other.page, account);
      const orders = await other.page.evaluate((list) => list.map((id) => BL.get('job', id).data.round_order), ids);
      assert.deepEqual(orders, [3, 2, 1], 'Alpha 3, Hidden keeps 2, Bravo 1');
    } finally {
      await other.close();
    }

    // dragging Alpha by its handle above Bravo; dropping a row where it was queues nothing
    const handle = (i) => page.locator('#rdTable tbody tr').nth(i).locator('td.handle');
    const drag = async (from, toY) => {
      const box = await handle(from).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + 8, { steps: 3 });
      assert.equal(await page.locator('.draglabel').count(), 1, 'the floating label follows the pointer');
      await page.mouse.move(box.x + box.width / 2, toY, { steps: 5 });
      await page.mouse.up();
    };
    const first = await handle(0).boundingBox();
    await drag(0, first.y + first.height * 0.9);
    assert.deepEqual(await outbox(page), [], 'dropped where it was');
    await drag(1, first.y + 2);
    assert.deepEqual(await names(), ['Alpha', 'Bravo']);
    await settle(page);
    const confirmed = await page.evaluate((list) => list.map((id) => BL.S.recs.get(`job|${id}`).data.round_order), ids);
    assert.deepEqual(confirmed, [1, 2, 3], 'the hidden job keeps its place again');
  });

  test('the business-wide bar splits Residential and Commercial while an area is named "Commercial"', async () => {
    // active: 6-weekly at 12.50, and three 4-weekly jobs at 10.00, 10.00 and 12.50
    const bar = () => page.locator('.valuebar.business').textContent();
    await page.locator('#roundStatus').selectOption('Active');
    assert.equal(await bar(), 'Value per 4 weeks — Total £40.83');
    await addArea(page, 'Commercial');
    assert.equal(await bar(), 'Value per 4 weeks — Residential £40.83 · Commercial £0.00 · Total £40.83');
    await page.locator('[data-act=renameround]').click();
    await page.locator('#rn').fill('Shops');
    await page.locator('.modal-foot .btn.primary').click();
    await modalGone(page);
    assert.equal(await bar(), 'Value per 4 weeks — Total £40.83');
    await page.locator('#roundStatus').selectOption('Inactive');
    assert.equal(await bar(), 'Value per 4 weeks — Total £10.00', 'the value follows the status filter');
    await page.locator('[data-act=removeround]').click();
    await page.locator('.modal-foot .btn.primary').click();
    await until('the area to go', async () => !(await page.locator('#roundPicker').textContent()).includes('Shops'));
    assert.equal(await page.locator('#roundPicker option:checked').textContent(), 'North', 'the first area opens');
    await page.locator('[data-act=removeround]').click();
    // Ann's job and Otto's: the page reloaded onto Areas, so Otto's job took its open area
    assert.equal(await page.locator('#toast').textContent(), '“North” still has 2 jobs. Move or remove them first.');
    await settle(page);
  });

  test('a customer made offline in one browser and edited in another ends with both edits', async () => {
    await browser.context.setOffline(true);
    await page.locator('#syncbar [data-act=newcust]').click();
    await page.locator('#f_first').fill('Cara');
    await page.locator('#f_last').fill('Diaz');
    await page.locator('#f_mobile').fill('07700 900001');
    await page.locator('#f_line1').fill('Quay Street');
    await page.locator('#f_addjob').uncheck();
    await page.getByRole('button', { name: 'Add customer' }).click();
    await customerAdded(page);
    const id = (await outbox(page))[0][2];
    await browser.context.setOffline(false);
    await settle(page);

    const other = await launchBrowser();
    try {
      const p2 = other.page;
      await signInAs(p2, account);
      await browser.context.setOffline(true);
      await other.context.setOffline(true);
      const correct = async (p, box, value) => {
        await p.evaluate((cu) => Forms.editCustomer(cu), id);
        await p.locator(box).fill(value);
        await p.getByRole('button', { name: 'Save', exact: true }).click();
        await until('the dialog to close', async () => (await p.locator('#modalhost').innerHTML()) === '');
      };
      await correct(page, '#f_mobile', '07700 900002');
      await correct(p2, '#f_company', 'Diaz Boats');
      assert.deepEqual((await outbox(p2)).map(([entity, , , patch]) => [entity, patch]), [['customer', { company_name: 'Diaz Boats' }]]);
      await browser.context.setOffline(false);
      await other.context.setOffline(false);
      await settle(page);
      await settle(p2);
      await settle(page);
      const seen = (p) =>
        p.evaluate((cu) => {
          const info = custInfo(cu);
          return [info.name, BL.get('customer', cu).data.company_name, info.mobile, info.addr];
        }, id);
      const want = ['Cara Diaz', 'Diaz Boats', '07700 900002', 'Quay Street'];
      assert.deepEqual(await seen(page), want);
      assert.deepEqual(await seen(p2), want);
    } finally {
      await other.close();
    }
  });

  test('screens as a person sees them: a demo company at desktop and phone sizes, with no serious accessibility findings', async () => {
    const { admin: demo } = await seedDemo(server, { company: 'Brightside Windows', customers: 60 });
    await page.locator('[data-act=signout]').click();
    await page.locator('#loginform').waitFor();
    await signInAs(page, demo, 90000);
    if (SHOTS) mkdirSync(SHOTS, { recursive: true });
    const shot = (name) => (SHOTS ? page.screenshot({ path: join(SHOTS, `${name}.png`) }) : null);
    for (const [w, h] of [[1240, 860], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await openAreas(page);
      await page.locator('#rdTable tbody tr').first().waitFor();
      if (w > 760) await addArea(page, 'Commercial');
      await page.locator('#roundPicker').selectOption({ label: 'North' });
      assert.match(await page.locator('.valuebar.business').textContent(), /Residential .* · Commercial .* · Total /);
      await shot(`areas-${w}`);
      assert.deepEqual(await seriousViolations(page, '#main'), [], `Areas at ${w}`);
      await page.locator('#syncbar [data-act=newcust]').click();
      await page.locator('#f_first').waitFor();
      await shot(`new-customer-${w}`);
      assert.deepEqual(await seriousViolations(page, '#modalhost'), [], `New customer at ${w}`);
      await page.locator('#j_freqbtn').click();
      await page.getByLabel('Any', { exact: true }).uncheck();
      await page.getByLabel('Tuesday').check();
      await shot(`frequency-${w}`);
      assert.deepEqual(await seriousViolations(page, '.freqlayer'), [], `Frequency at ${w}`);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await modalGone(page);
    }
    await page.setViewportSize({ width: 1240, height: 860 });
  });
});
