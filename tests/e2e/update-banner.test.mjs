// The update banner in a real browser against the real server, with a stand-in for the
// desktop shell's bridge (the banner exists only inside the shell): on the sign-in screen and
// over the Schedule, pressing "Update and restart" by keyboard, the failure text, and the
// accessibility check. The real shell and feed are tested in shell/tests/desktop/update.test.mjs.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { createConfirmedCompany, signIn } from './support/accounts.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const FAILED = 'The update did not install. Try again, or download the app again from the website.';

// Offers 1.0.3 at the first check; its install fails once, then succeeds and the restart is
// recorded. window.shellCalls lists what the page asked.
function fakeShell() {
  window.shellCalls = [];
  let installs = 0;
  window.RezevoShell = {
    version: async () => '1.0.2',
    checkUpdate: async () => {
      window.shellCalls.push('check');
      return {
        version: '1.0.3',
        downloadAndInstall: () => new Promise((resolve, reject) => {
          installs += 1;
          window.shellCalls.push(`install ${installs}`);
          window.finishInstall = installs === 1 ? () => reject(new Error('refused')) : resolve;
        }),
      };
    },
    restart: async () => {
      window.shellCalls.push('restart');
      return new Promise(() => {});
    },
  };
}

describe('update banner', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    await page.addInitScript(fakeShell);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const banner = () => page.locator('.banner.tip');
  // What this screen shows: the banners and the main area (the footer line is the style's).
  const serious = async () => {
    await page.evaluate(AXE);  // through the debugger, so the page's policy does not apply
    const result = await page.evaluate(() => globalThis.axe.run({ include: [['#banners'], ['#main']] }, { resultTypes: ['violations'] }));
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id);
  };

  test('shows above the sign-in form 4 seconds after start, keeping what was typed', async () => {
    const account = await createConfirmedCompany(page, server);
    await page.locator('#email').fill(account.email);
    await page.locator('#password').fill(account.password);
    await until('the update check', () => page.evaluate(() => window.shellCalls.length === 1), { timeout: 8000 });
    await banner().waitFor();
    assert.equal(await banner().locator('.msg').textContent(), 'A new version of Orvella! Rezevo (1.0.3) is ready.');
    assert.equal(await page.locator('#main > .banner.tip + .auth').count(), 1, 'the banner sits above the form');
    assert.equal(await page.locator('#email').inputValue(), account.email);
    assert.equal(await page.locator('#password').inputValue(), account.password);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'password', 'the focus stays where it was');
    assert.deepEqual(await serious(), []);
    if (SHOTS) {
      await page.screenshot({ path: `${SHOTS}/update-banner-signin.png` });
      await page.setViewportSize({ width: 390, height: 844 });
      await page.screenshot({ path: `${SHOTS}/update-banner-signin-phone.png` });
      await page.setViewportSize({ width: 1240, height: 860 });
    }

    await page.locator('#loginform button[type=submit]').click();
    await page.locator('#bar').waitFor({ state: 'visible' });
  });

  test('over the Schedule: pressed by keyboard, it downloads, fails with its text, and tries again', async () => {
    await banner().waitFor();
    assert.equal(await page.locator('#banners > .banner.tip').count(), 1);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/update-banner-schedule.png` });

    await banner().locator('[data-act=doupdate]').focus();
    await page.keyboard.press('Enter');
    await until('the download text', async () => (await banner().textContent()).includes('Downloading the new version…'));
    assert.equal(await banner().locator('button').count(), 0, 'no button while installing');
    assert.equal(await banner().getAttribute('role'), 'status', 'the change is announced');

    await page.evaluate(() => window.finishInstall());
    await until('the failure text', async () => (await banner().locator('.err').count()) === 1);
    assert.equal(await banner().locator('.err').textContent(), FAILED);
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.act), 'doupdate', 'the focus is back on the button');
    assert.deepEqual(await serious(), []);
    if (SHOTS) {
      await page.screenshot({ path: `${SHOTS}/update-banner-failed.png` });
      await page.setViewportSize({ width: 390, height: 844 });
      await page.screenshot({ path: `${SHOTS}/update-banner-failed-phone.png` });
      await page.setViewportSize({ width: 1240, height: 860 });
    }

    await page.keyboard.press('Enter');
    await until('the second install', () => page.evaluate(() => window.shellCalls.includes('install 2')));
    await page.evaluate(() => window.finishInstall());
    await until('the restart', () => page.evaluate(() => window.shellCalls.includes('restart')));
    assert.deepEqual(await page.evaluate(() => window.shellCalls), ['check', 'install 1', 'install 2', 'restart']);
  });
});
