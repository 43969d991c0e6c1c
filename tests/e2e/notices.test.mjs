// Customer notices end to end, against the real server and its mail folder:
// an admin switches the "done today" receipt on and writes its German wording
// in Settings, marks a customer for notices in the customer window, signs a
// worksheet off in End of Day; the customer's German receipt is in the mail
// and the customer window shows "Receipt sent". With the customer's language
// set to English in the window, "Send statement" in the drawer mails an English
// statement with its PDF once, and the window shows "Statement sent"; offline
// the button is disabled. Offline the card refuses to save.

import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { decodeBody, launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { addCustomer, addJob, officeCore, send } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted
const SHEET = 'Notice round';
const DORA = 'dora.tester@example.com';
const SUBJECT = 'Ihre Quittung von heute';
const BODY = 'Guten Tag {customer},\n\nheute bei Ihnen erledigt:\n\n{jobs}\n\nSaldo: {balance}';

// The decoded mails to `to`, oldest first.
function mailsTo(mailDir, to) {
  if (!existsSync(mailDir)) return [];
  return readdirSync(mailDir)
    .filter((f) => !f.startsWith('.')) // still being written
    .sort()
    .map((f) => decodeBody(readFileSync(join(mailDir, f), 'utf8')))
    .filter((text) => new RegExp(`^To:.*${to.replace(/\./g, '\\.')}`, 'im').test(text));
}

describe('customer notices: the Settings card, the customer choice and the receipt after End of Day', { skip }, () => {
  let server;
  let browser;
  let page;
  let office;
  let ids;

  before(async () => {
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Notice Rounds', customers: 8, staff: 1 });
    office = await officeCore(server, logins.admin);
    const dora = addCustomer(office, 'Dora Tester', '9');
    office.upsert('contact', office.uuid(), { customer: dora, first_name: 'Dora', last_name: 'Tester', is_primary: true });
    const job = addJob(office, dora, { price_pence: 1500, frequency_weeks: 4 });
    const ws = office.newWorksheet(SHEET);
    office.addJobs(ws, [job]);
    await send(office);
    ids = { dora, job, ws };
    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page, 60000);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // Settings is not offered at phone width: its card is shot at the desktop size only.
  const shoot = async (name, show, sizes = [[1240, 860], [390, 844]]) => {
    if (!SHOTS) return;
    for (const [w, h] of sizes) {
      await page.setViewportSize({ width: w, height: h });
      await page.waitForTimeout(250);
      if (show) await page.locator(show).evaluate((el) => el.scrollIntoView({ block: 'start' }));
      await page.screenshot({ path: `${SHOTS}/${name}-${w}.png` });
    }
    await page.setViewportSize({ width: 1240, height: 860 });
  };

  // With screenshots wanted: the statement's PDF, and the receipt as its reader sees the text.
  async function keepForLooking(statement, receipt) {
    if (!SHOTS) return;
    const pdf = statement.match(/Content-Transfer-Encoding: base64\r?\n\r?\n([A-Za-z0-9+/=\r\n]+)/)[1];
    writeFileSync(`${SHOTS}/statement.pdf`, Buffer.from(pdf.replace(/\s+/g, ''), 'base64'));
    const reader = await browser.context.newPage();
    await reader.setViewportSize({ width: 760, height: 560 });
    await reader.setContent('<pre style="font:14px/1.45 DejaVu Sans, sans-serif;white-space:pre-wrap;margin:24px"></pre>');
    await reader.locator('pre').evaluate((el, text) => { el.textContent = text; }, receipt);
    await reader.screenshot({ path: `${SHOTS}/receipt-mail.png` });
    await reader.close();
  }

  // Presses a stand-in for a screen's button that opens something for Dora.
  async function pressFor(act) {
    await page.evaluate(([a, cu]) => {
      const button = document.createElement('button');
      button.id = 'testopen';
      button.type = 'button';
      button.style.cssText = 'position:fixed;left:4px;top:4px;z-index:35';
      Object.assign(button.dataset, { act: a, cu });
      document.body.append(button);
    }, [act, ids.dora]);
    await page.locator('#testopen').click();
    await page.evaluate(() => document.getElementById('testopen')?.remove());
  }

  async function openCustomerWindow() {
    await pressFor('editcust');
    await page.locator('.custwin').waitFor();
  }

  test('the card: the server refuses a receipt without a reply-to address in words, then saves the German wording', async () => {
    await page.locator('[data-view=settings]').click();
    const card = page.locator('.ntcard');
    await card.locator('#ntreceipts').waitFor();
    const { defaults } = await page.evaluate(() => BL.noticeSettings());
    assert.equal(await card.locator('#ntsubj-receipt').inputValue(), defaults['en-GB'].receipt.subject, 'prefilled with the default');
    assert.equal(await card.locator('#nttrigger').inputValue(), 'worksheet');

    await card.locator('#ntreceipts').check();
    await card.locator('#ntsave').click();
    await until('the refusal', async () => (await card.locator('#ntmsg').textContent()) === "Customer notices need the address customers' replies go to.");

    await card.locator('#ntreply').fill('office@example.com');
    await card.locator('#ntcustlang').selectOption('de');
    await card.locator('#ntlang').selectOption('de');
    assert.equal(await card.locator('#ntsubj-receipt').inputValue(), 'Heute erledigt: Ihre Quittung von {company}', 'the German default');
    await card.locator('#ntsubj-receipt').fill(SUBJECT);
    await card.locator('#ntbody-receipt').fill(BODY);
    await card.locator('#ntsave').click();
    await until('the saved line', async () => (await card.locator('#ntmsg').textContent()) === 'Saved');
    assert.equal(await card.locator('#ntsubj-receipt').inputValue(), SUBJECT, 'the German wording stays shown');
    assert.match(await card.textContent(), /No run yet\./);

    const stored = await page.evaluate(() => BL.noticeSettings());
    assert.deepEqual(stored.settings.wording, { de: { receipt: { subject: SUBJECT, body: BODY } } }, 'only the changed wording is the company’s own');
    assert.equal(stored.settings.receipts, true);
    assert.equal(stored.settings.reminders, false);
    assert.equal(stored.settings.language, 'de');
    assert.equal(stored.settings.reply_to, 'office@example.com');

    assert.deepEqual(await seriousViolations(page, '.ntcard'), []);
    await shoot('notices-card', '.ntcard', [[1240, 860]]);
  });

  test('the customer window stores the choice; End of Day sends the German receipt once, and the window shows it', async () => {
    await openCustomerWindow();
    assert.equal(await page.locator('#f_notices').isChecked(), false, 'a customer who never chose is not sent notices');
    await page.locator('#f_email').fill(DORA);
    await page.locator('#f_notices').check();
    await page.locator('.modal').getByRole('button', { name: 'Save', exact: true }).click();
    await page.locator('.custwin').waitFor({ state: 'detached' });
    await settle(page);
    await office.sync();
    assert.equal(office.get('customer', ids.dora).data.notices_email, true);

    await page.locator('[data-view=work]').click();
    const tab = page.locator('[data-act=sheet]', { hasText: SHEET });
    await tab.waitFor();
    await tab.click();
    await page.locator('[data-act=eod]').click();
    await page.locator('.eodbar').waitFor();
    await page.locator('[data-act=markall]').click();
    await page.locator('[data-act=eodfinish]').click();
    await until('the finish toast', async () => /^End of Day saved — /.test(await page.locator('#toast').textContent()), { timeout: 30000 });

    const mails = await until('the receipt in the mail folder', () => {
      const found = mailsTo(server.mailDir, DORA);
      return found.length ? found : null;
    }, { timeout: 30000 });
    assert.equal(mails.length, 1, 'one receipt');
    assert.match(mails[0], new RegExp(`^Subject: ${SUBJECT}$`, 'm'));
    assert.match(mails[0], /Guten Tag Dora Tester,/);
    assert.match(mails[0], /heute bei Ihnen erledigt:/);
    assert.match(mails[0], /^Reply-To:.*office@example\.com/im);

    await openCustomerWindow();
    await page.locator('#cw_tab_maint').click();
    const sent = page.locator('#cw_notices .cw-notice');
    await sent.first().waitFor();
    assert.equal(await sent.count(), 1);
    assert.match(await sent.textContent(), /^Receipt sent \S/);
    assert.deepEqual(await seriousViolations(page, '#cw_notices'), []);
    await shoot('notices-window', '#cw_notices');
    await page.keyboard.press('Escape');
    await page.locator('.custwin').waitFor({ state: 'detached' });
  });

  test('with English chosen for the customer, "Send statement" in the drawer mails one English statement with its PDF; the window shows "Statement sent"', async () => {
    await openCustomerWindow();
    assert.equal(await page.locator('#f_lang').inputValue(), '', "the company's language until chosen");
    await page.locator('#f_lang').selectOption('en-GB');
    await page.locator('.modal').getByRole('button', { name: 'Save', exact: true }).click();
    await page.locator('.custwin').waitFor({ state: 'detached' });
    await settle(page);
    await office.sync();
    assert.equal(office.get('customer', ids.dora).data.language, 'en-GB');

    await pressFor('opencust');
    const button = page.locator('#drawer [data-act=stmtcust]');
    await button.waitFor();
    assert.equal(await button.isDisabled(), false);
    assert.deepEqual(await seriousViolations(page, '#drawer'), []);
    await shoot('notices-drawer', '#drawer');
    await button.click();
    await until('the toast', async () => (await page.locator('#toast').textContent()) === 'The statement is on its way.');
    const mails = await until('the statement in the mail folder', () => {
      const found = mailsTo(server.mailDir, DORA).filter((m) => /^Subject: Your statement from /m.test(m));
      return found.length ? found : null;
    }, { timeout: 30000 });
    assert.equal(mails.length, 1, 'one statement');
    assert.match(mails[0], /^Content-Type: multipart\/mixed; boundary=/m);
    assert.match(mails[0], /filename="statement-\d{4}-\d{2}-\d{2}\.pdf"/);
    assert.match(mails[0], /Dear Dora Tester,/);
    await keepForLooking(mails[0], mailsTo(server.mailDir, DORA)[0]);

    await browser.context.setOffline(true);
    await until('the button to be disabled offline', async () => page.locator('#drawer [data-act=stmtcust]').isDisabled(), { timeout: 30000 });
    await browser.context.setOffline(false);
    await settle(page);
    await page.locator('#drawer [data-act=closedrawer]').click();

    await openCustomerWindow();
    await page.locator('#cw_tab_maint').click();
    const entries = page.locator('#cw_notices .cw-notice');
    await until('both notices listed', async () => (await entries.count()) === 2, { timeout: 30000 });
    assert.match(await entries.first().textContent(), /^Statement sent \S/);
    await page.keyboard.press('Escape');
    await page.locator('.custwin').waitFor({ state: 'detached' });
  });

  test('offline the card says so and Save is disabled; with signal back it is enabled again, keeping what was typed', async () => {
    await page.locator('[data-view=settings]').click();
    const card = page.locator('.ntcard');
    await card.locator('#ntlimit').fill('150');
    await browser.context.setOffline(true);
    await card.locator('#ntsave').click();
    await until('the offline line', async () => (await card.locator('#ntmsg').textContent()) === 'You need signal for this.');
    assert.equal(await card.locator('#ntsave').isDisabled(), true);
    assert.match(await card.textContent(), /You need signal for this\./);

    await browser.context.setOffline(false);
    await settle(page);
    await page.locator('[data-view=work]').click();
    await page.locator('[data-view=settings]').click();
    await until('Save to be enabled', async () => !(await card.locator('#ntsave').isDisabled()));
    assert.equal(await card.locator('#ntlimit').inputValue(), '150');
    await card.locator('#ntsave').click();
    await until('the saved line', async () => (await card.locator('#ntmsg').textContent()) === 'Saved');
    assert.equal((await page.evaluate(() => BL.noticeSettings())).settings.daily_limit, 150);
  });
});
