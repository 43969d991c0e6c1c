// The first-time guide in a real browser against a real server: a company made
// through the sign-up form is led from nothing to its first customer, and its
// first payment offers the payment methods every new company starts with.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { createConfirmedCompany, newAccount, signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS;

describe('the first-time guide', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const steps = () => page.locator('.gstep').evaluateAll((els) => els.map((b) => `${b.className.replace('gstep ', '')}: ${b.querySelector('.gstate').textContent}`));
  const toastSays = (text) => until(`the toast "${text}"`, async () => (await page.locator('#toast').innerText()).includes(text));
  const message = () => page.locator('#mmsg').innerText();
  const modalGone = () => until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');

  async function shots(name, phone = false) {
    if (!SHOTS) return;
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${SHOTS}/${name}.png` });
    await page.evaluate(() => Admin.applyTheme('slate'));
    await page.screenshot({ path: `${SHOTS}/${name}-slate.png` });
    await page.evaluate(() => Admin.applyTheme(''));
    if (!phone) return;
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${SHOTS}/${name}-phone.png` });
    await page.setViewportSize({ width: 1240, height: 860 });
  }

  test('a company made through the sign-up form goes service, area, customer, and the guide goes', async () => {
    const account = await createConfirmedCompany(page, server, newAccount('Guide'));
    await signIn(page, account);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);

    // An admin opens on Areas, where the guide stands in the empty table's place.
    assert.equal(await page.locator('#nav [aria-selected=true]').getAttribute('data-view'), 'rounds');
    await page.locator('#guideTitle').waitFor();
    assert.deepEqual(await steps(), ['next: Start ›', 'locked: Locked', 'locked: Locked']);
    assert.deepEqual(await seriousViolations(page, '#main'), []);
    await shots('guide-1', true);

    // A locked step still answers.
    await page.locator('[data-step=cust]').click();
    await toastSays('Start with step 1: enter your services');

    await page.locator('[data-step=svc]').click();
    await page.locator('#gsName').waitFor();
    assert.deepEqual(await seriousViolations(page, '#modalhost'), []);
    const save = page.getByRole('button', { name: 'Save and continue' });
    await save.click();
    assert.equal(await message(), 'Please enter at least one service.');
    await page.locator('#gsName').fill(' Standard visit ');
    await page.getByRole('button', { name: 'Add another' }).click();
    assert.equal(await message(), 'Added “Standard visit”.');
    assert.equal(await page.locator('#gsAdded').innerText(), 'Added: Standard visit');
    assert.equal(await page.locator('#gsName').inputValue(), '');
    await page.locator('#gsName').fill('STANDARD VISIT');
    await page.keyboard.press('Enter');
    assert.equal(await message(), 'You already have a service with that name.');
    await page.locator('#gsName').fill('Repair');
    await save.click();
    await modalGone();
    await toastSays('Next: add your first area');
    assert.deepEqual(await steps(), ['done: Done', 'next: Start ›', 'locked: Locked']);
    await shots('guide-2');

    // "+ Customer" with no area yet opens the area's dialog instead.
    await page.locator('#syncbar [data-act=newcust]').click();
    assert.equal(await page.locator('#mtitle').innerText(), 'New area');
    await page.locator('#rn').fill('Monday – North side');
    await page.keyboard.press('Enter');
    await modalGone();
    await until('step 3 to be next', async () => (await steps())[2] === 'next: Start ›');
    assert.deepEqual(await steps(), ['done: Done', 'done: Done', 'next: Start ›']);
    await shots('guide-3', true);

    await page.locator('[data-step=cust]').click();
    await page.locator('#f_first').fill('Ada');
    await page.locator('#f_last').fill('First');
    await page.locator('#f_line1').fill('Mill Lane');
    await page.locator('#f_addjob').uncheck();
    await page.getByRole('button', { name: 'Add customer' }).click();
    await modalGone();
    await page.locator('#drawer').waitFor();
    assert.equal(await page.locator('#guideTitle').count(), 0, 'the guide is gone after the first customer');
    assert.match(await page.locator('#rdTable').innerText(), /No jobs match\./);

    // The first payment offers the methods the company started with.
    await page.locator('#drawer [data-act=paycust]').first().click();
    await page.locator('#payMethod').waitFor();
    assert.deepEqual(await page.locator('#payMethod option').allTextContents(), ['Cash', 'Cheque', 'Card', 'Bank transfer']);
    await page.keyboard.press('Escape');
    await settle(page);
    const names = await page.evaluate(() => BL.list('service').map((s) => s.data.name).sort());
    assert.deepEqual(names, ['Repair', 'Standard visit']);
    assert.deepEqual(browser.errors, []);
  });
});
