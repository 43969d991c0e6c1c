// The spreadsheet import in a real browser against the real server: a file's
// columns are mapped in the dialog (some suggested, some chosen by hand), the
// check shows what will be made and the row it leaves out, nothing changes
// until Import, and the customers then stand on Areas with their opening
// balances on Debts. The dialog keeps the keyboard inside and gives it back.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';
import { DESKTOP, PHONE } from './support/shots.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS;

// Semicolons and a day-first date, as a European spreadsheet saves them;
// "Client" and "Firm" are names the server does not guess.
const SAMPLE = [
  'Client;Firm;No;Road;Town;Postcode;Round;Service;Price;Every;Due;Owes',
  'Ann Jones;;4;High Street;Leeds;LS1 1AA;North;Windows;15.00;4;20/12/2026;12.50',
  'Bob Smith;Smith Ltd;7;Low Lane;Leeds;LS2 2BB;North;Gutters;9;8;;',
  'Cy Łukasz;;1;Park Row;York;YO1 1AA;South;Windows;20;4;2026-12-22;30',
  'Dee Wrong;;2;Park Row;York;YO1 1AA;South;Windows;lots;4;;',
].join('\r\n');

describe('Spreadsheet import', { skip }, () => {
  let server;
  let browser;
  let page;

  const status = () => page.locator('#ssMsg').innerText();
  const dialogButton = (name) => page.locator('#modalhost .modal-foot').getByRole('button', { name, exact: true });

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    const account = await adminCompany(server, 'Moving In');
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, account);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function openDialog() {
    await page.keyboard.press('5');
    await page.locator('#settab-data').click();
    await page.locator('#ssopen').click();
    await page.locator('#modalhost .modal.sswide').waitFor();
  }

  test('the dialog holds the keyboard and gives it back', async () => {
    await openDialog();
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'ssFile');
    assert.equal(await dialogButton('Import').isDisabled(), true);
    assert.equal(await dialogButton('Check the file').isDisabled(), true);
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => Boolean(document.activeElement?.closest('#modalhost'))), true);
    }
    await page.keyboard.press('Escape');
    await until('the dialog to close', async () => (await page.locator('#modalhost .modal').count()) === 0);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'ssopen');
  });

  test('columns are mapped, the check lists what will be made, and the import lands on Areas and Debts', async () => {
    await openDialog();
    await page.locator('#ssFile').setInputFiles({ name: 'customers.csv', mimeType: 'text/csv', buffer: Buffer.from(SAMPLE) });
    await page.locator('#ssTable table').waitFor();
    assert.equal(await status(), 'Choose what each column holds, then check the file.');
    const choice = (column) => page.locator(`#modalhost .sscol[data-col="${column}"]`);
    // Suggested from the names of the first row.
    const suggested = await Promise.all([2, 3, 4, 5, 6, 7, 8, 9, 10, 11].map((c) => choice(c).inputValue()));
    assert.deepEqual(suggested, ['house', 'street', 'town', 'postcode', 'area', 'service', 'price', 'frequency', 'next_due', 'balance']);
    assert.equal(await choice(0).inputValue(), '');
    assert.deepEqual(await page.locator('#ssTable tbody tr').first().locator('td').allTextContents(),
      ['Ann Jones', '', '4', 'High Street', 'Leeds', 'LS1 1AA', 'North', 'Windows', '15.00', '4', '20/12/2026', '12.50']);

    await dialogButton('Check the file').click();
    assert.equal(await status(), "Choose the column that holds the customer's name.");
    await choice(0).selectOption('name');
    await choice(1).selectOption('company');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.col), '1');
    await dialogButton('Check the file').click();
    await page.locator('#ssSummary .sssummary').waitFor();
    const summary = await page.locator('#ssSummary').innerText();
    assert.match(summary, /Importing makes: 3 customers, 3 jobs, 2 opening balances\./);
    assert.match(summary, /Opening balances in all: £42\.50/);
    assert.match(summary, /New areas: North, South/);
    assert.match(summary, /New services: Gutters, Windows/);
    assert.deepEqual(await page.locator('.ssrefused li').allTextContents(), ['Row 5: the value in the column Price is not an amount of money.']);
    assert.equal(await status(), 'Nothing is changed until you press Import.');
    assert.equal(await page.evaluate(() => BL.list('customer').length), 0);
    assert.deepEqual(await seriousViolations(page, '#modalhost'), []);
    if (SHOTS) {
      for (const [label, size] of [['desktop', DESKTOP], ['phone', PHONE]]) {
        await page.setViewportSize(size);
        await page.waitForTimeout(300);
        await page.screenshot({ path: `${SHOTS}/spreadsheet-dialog-${label}.png` });
        await page.locator('#ssSummary').scrollIntoViewIfNeeded();
        await page.screenshot({ path: `${SHOTS}/spreadsheet-preview-${label}.png` });
      }
      await page.setViewportSize(DESKTOP);
    }

    // Changing a column forgets the check until the next one.
    await choice(1).selectOption('');
    assert.equal(await dialogButton('Import').isDisabled(), true);
    assert.equal(await page.locator('#ssSummary .sssummary').count(), 0);
    await choice(1).selectOption('company');
    await dialogButton('Check the file').click();
    await page.locator('#ssSummary .sssummary').waitFor();

    const reloaded = page.waitForEvent('load', { timeout: 60000 });
    await dialogButton('Import').click();
    await reloaded;
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);

    await page.keyboard.press('1');
    await page.locator('#roundPicker').selectOption({ label: 'North' });
    await until('North to show its customers', async () => (await page.locator('#rdBox').innerText()).includes('Bob Smith'));
    assert.match(await page.locator('#rdBox').innerText(), /Ann Jones/);
    await page.locator('#roundPicker').selectOption({ label: 'South' });
    await until('South to show Cy', async () => (await page.locator('#rdBox').innerText()).includes('Cy Łukasz'));
    assert.doesNotMatch(await page.locator('#rdBox').innerText(), /Dee Wrong/);

    await page.keyboard.press('3');
    await page.locator('.debtgroup').first().waitFor();
    const owing = async (name) => page.locator('.debtgroup tbody tr', { hasText: name }).innerText();
    assert.match(await owing('Ann Jones'), /£12\.50/);
    assert.match(await owing('Cy Łukasz'), /£30\.00/);
    assert.equal(await page.locator('.debtgroup tbody tr', { hasText: 'Bob Smith' }).count(), 0);
    assert.deepEqual(browser.errors, []);
  });
});
