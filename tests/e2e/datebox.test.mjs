// The date box in German: it shows and reads dates as German writes them,
// its calendar picks a day, and what reaches the server is YYYY-MM-DD.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';
import { shoot } from './support/shots.mjs';
import { client, device, signIn as signInDevice } from './data/support.mjs';

const skip = skipReason();

describe('the date box', { skip }, () => {
  let server;
  let browser;
  let page;
  let demo;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    demo = (await seedDemo(server, { company: 'Datum Runden', customers: 12, staff: 0 })).admin;
    await page.goto(server.url);
    await page.evaluate(() => localStorage.setItem('blsync.lang', 'de'));
    await page.reload();
    await page.locator('#email').waitFor();
    await signIn(page, demo);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function serverJob(uuid) {
    const reader = client(server.url, device());
    await signInDevice(reader, demo);
    await reader.core.sync();
    return reader.core.get('job', uuid);
  }

  const box = () => page.locator('#j_next');
  const month = () => page.locator('.datecal .calmonth').textContent();

  // The customer window of a job's customer, from a row of Areas.
  async function openJobForm() {
    await page.locator('#nav [data-view=rounds]').click();
    await page.locator('#roundStatus').selectOption('all');
    const row = page.locator('#main tr[data-act=editcust][data-job]').first();
    const job = await row.getAttribute('data-job');
    await row.click();
    await box().waitFor();
    return job;
  }

  test('in German it reads 16.12.2026, takes a typed day in that order, and saves 2026-12-16', async () => {
    const job = await openJobForm();
    assert.equal(await box().getAttribute('placeholder'), 'TT.MM.JJJJ');
    assert.match(await box().inputValue(), /^\d{2}\.\d{2}\.\d{4}$/);

    // typed in German order, with a short year; written back in full on leaving the box
    const cases = [['1.2.27', '01.02.2027'], ['31.02.2027', '01.02.2027'], ['2027-03-04', '04.03.2027']];
    for (const [typed, shown] of cases) {
      await box().fill(typed);
      await box().press('Tab');
      assert.equal(await box().inputValue(), shown, `typed ${typed}`);
    }

    // the calendar, from the keyboard and the mouse, in German
    await page.locator('[data-datepick=j_next]').click();
    await page.locator('.datecal').waitFor();
    assert.equal(await month(), 'Mär 2027');
    assert.deepEqual(await seriousViolations(page, '#modalhost'), []);
    await page.keyboard.press('PageUp');
    assert.equal(await month(), 'Feb 2027');
    for (let i = 0; i < 24 && (await month()) !== 'Dez 2026'; i++) await page.locator('[data-calstep="-1"]').click();
    assert.equal(await month(), 'Dez 2026');
    await shoot(page, 'datebox-calendar-de');
    await page.locator('[data-calday="2026-12-16"]').click();
    assert.equal(await page.locator('.datecal').count(), 0, 'picking a day closes the calendar');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'j_next', 'the focus goes back to the box');
    assert.equal(await box().inputValue(), '16.12.2026');

    // Escape closes the calendar, not the dialog around it
    await page.locator('[data-datepick=j_next]').click();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.datecal').count(), 0);
    assert.equal(await page.locator('#modalhost .modal').count(), 1);

    await page.locator('#modalhost .modal-foot .btn.primary').click();
    await until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
    await settle(page);
    assert.equal((await serverJob(job)).data.next_due, '2026-12-16');
  });
});
