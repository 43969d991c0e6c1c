// The front door in a real browser against a real server: creating and
// confirming a company, signing in and out, refusals, lost signal, a revoked
// session, the reset-password road and the language choice.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { confirmAddress, createCompany, createConfirmedCompany, newAccount, signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { launchBrowser, mailedLink, skipReason, startServer, until } from './support/harness.mjs';

const skip = skipReason();
if (skip) console.log(`# browser tests skipped: ${skip}`);

const OUT_OF_REACH = 'Could not reach the server. Check your signal and, in a desktop or phone app, the server address.';
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted

describe('sign-in screens', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function freshPage() {
    await browser?.close();
    browser = await launchBrowser();
    page = browser.page;
    return page;
  }

  const text = (sel) => page.locator(sel).textContent();
  const signedIn = () => page.locator('#bar').waitFor({ state: 'visible' });
  const synced = () => until('the sync status to read Synced', async () => /^Synced /.test(await text('#syncStatus')));

  test('a new company confirms its address, signs in, sees its toolbar and signs out', async () => {
    await freshPage();
    const a = await createCompany(page, server);
    await page.locator('[data-act=back]').click();
    await signIn(page, a);
    const CONFIRM = 'Please confirm your email address first: open the link we emailed you.';
    await until('the unconfirmed refusal', async () => (await text('#loginErr')) === CONFIRM);
    assert.match(await text('#authLinks'), /Send the confirmation email again/);

    await confirmAddress(page, server, a);
    assert.equal(new URL(page.url()).search, '', 'the one-time token leaves the address');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/sign-in.png` });

    await signIn(page, a, 'not the password');
    await until('the refusal', async () => (await text('#loginErr')) === 'wrong email or password');
    assert.equal(await page.locator('#email').inputValue(), a.email, 'the typed address stays after the refusal');
    assert.equal(await page.locator('#bar').isHidden(), true);
    assert.doesNotMatch(await text('#authLinks'), /confirmation/, 'another refusal drops the resend link');

    await page.locator('#rem').check();
    const sent = page.waitForRequest((r) => r.url().endsWith('/auth/login'));
    await signIn(page, a);
    if (await page.locator('#companyField').isHidden()) {
      assert.equal('company_name' in (await sent).postDataJSON(), false, 'a hidden company field is not sent');
    }
    await signedIn();
    assert.equal(await text('#brandSub'), a.company);
    await synced();
    assert.match(await text('#syncbar'), /Pat Owner/);
    // Areas, Schedule, Debts, Search, Reports, People, Settings
    assert.equal(await page.locator('#nav [data-view]').count(), 7);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/signed-in.png` });

    const current = () => page.locator('#nav [aria-selected=true]').getAttribute('data-view');
    await page.keyboard.press('3');
    assert.equal(await current(), 'debts');
    await page.keyboard.press('Control+f');
    assert.equal(await current(), 'search');
    await page.evaluate(() => document.body.insertAdjacentHTML('beforeend', '<input id="scratch">'));
    await page.locator('#scratch').type('3');
    assert.equal(await current(), 'search', 'a digit typed into a box stays in the box');
    assert.equal(await page.locator('#scratch').inputValue(), '3');

    await page.locator('[data-view=settings]').click();
    await page.setViewportSize({ width: 700, height: 860 }); // a phone: sections along the bottom, no Settings
    await until('the phone layout', async () => (await page.locator('#nav [data-view]').count()) === 6);
    assert.equal(await page.evaluate(() => UI.view), 'work');
    const nav = await page.locator('#nav').boundingBox();
    assert.ok(nav.y + nav.height >= 850, `sections at the bottom edge (${JSON.stringify(nav)})`);
    await page.locator('#syncbar [data-act=newcust]').click(); // a new company's "+ Customer" leads to the guide, on a phone too
    await page.locator('#gsName').waitFor();
    await page.keyboard.press('Escape');
    await until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
    await page.evaluate(() => toast('A longer passing message that needs more than half of a phone screen to be read in one go'));
    const shown = await page.locator('#toast').boundingBox();
    assert.ok(shown.y + shown.height <= nav.y, `the toast sits above the tab bar (${JSON.stringify(shown)})`);
    assert.ok(shown.width > 700 * 0.6, `the toast uses the width there is (${shown.width}px)`);
    await page.setViewportSize({ width: 1240, height: 860 });

    await page.locator('[data-act=signout]').click(); // nothing waiting: no question asked
    await page.getByRole('heading', { name: 'Sign in' }).waitFor();
    assert.equal(await page.locator('#bar').isHidden(), true);
    if (await page.locator('#company').isVisible()) {
      assert.equal(await page.locator('#company').inputValue(), a.company, 'the last company name is offered again');
    }
    assert.equal(await page.locator('#email').inputValue(), a.email, 'remembered');
    await page.locator('#rem').uncheck();
    await page.reload();
    await page.locator('#loginform').waitFor();
    assert.equal(await page.locator('#email').inputValue(), '', 'forgotten at once when unticked');
    assert.deepEqual(browser.errors, []);
  });

  test('with the server gone the sync shows Offline and sign-in says it is out of reach', async () => {
    await freshPage();
    const a = await createConfirmedCompany(page, server);
    await signIn(page, a);
    await signedIn();
    await synced();
    await server.stop();
    try {
      await page.evaluate(() => BL.sync());
      await until('Offline', async () => /^Offline/.test(await text('#syncStatus')));
      assert.match(await text('#banners'), /No signal\. You can keep working; changes are sent when you are back online\./);
      await page.locator('[data-act=signout]').click();
      await page.getByRole('heading', { name: 'Sign in' }).waitFor();
      await signIn(page, a);
      await until('the out-of-reach sentence', async () => (await text('#loginErr')) === OUT_OF_REACH);
    } finally {
      await server.start();
    }
  });

  test('a session revoked on the server returns to sign-in with the reason', async () => {
    await freshPage();
    const a = await createConfirmedCompany(page, server);
    await signIn(page, a);
    await signedIn();
    await synced();
    const token = await page.evaluate(() => localStorage.getItem('blsync.token'));
    const r = await fetch(`${server.url}/auth/logout`, { method: 'POST', headers: { Authorization: `Bearer ${token}` } });
    assert.ok(r.ok, `logout answered ${r.status}`);
    await page.evaluate(() => BL.sync());
    await page.getByRole('heading', { name: 'Sign in' }).waitFor();
    const err = await until('the expiry line', async () => {
      const t = await text('#loginErr');
      return t.startsWith('You have been signed out. Please sign in again.') && t;
    });
    assert.match(err, /^You have been signed out\. Please sign in again\. \(.+\)$/);
  });

  test('the reset-password road', async () => {
    await freshPage();
    const a = await createConfirmedCompany(page, server);
    await page.locator('[data-act=forgot]').click();
    await page.getByRole('heading', { name: 'Reset your password' }).waitFor();
    if (await page.locator('#company').count()) assert.equal(await page.locator('#company').inputValue(), a.company);
    await page.locator('#email').fill(a.email);
    await page.locator('#loginform button[type=submit]').click();
    await page.getByText('If those details match an account, an email with a link is on its way. The link works for 1 hour.').waitFor();

    await page.goto(await mailedLink(server.mailDir, a.email, 'reset'));
    await page.getByRole('heading', { name: 'Choose a new password' }).waitFor();
    assert.equal(new URL(page.url()).search, '');
    const boxes = page.locator('#loginform input[type=password]');
    await boxes.nth(0).fill('a brand new secret');
    await boxes.nth(1).fill('a different secret');
    await page.locator('#loginform button[type=submit]').click();
    await until('the mismatch line', async () => (await text('#loginErr')) === 'The two passwords are not the same.');
    await boxes.nth(1).fill('a brand new secret');
    await page.locator('#loginform button[type=submit]').click();
    await page.getByText('Your password has been changed. Sign in with the new one.').waitFor();

    await signIn(page, a, 'a brand new secret');
    await signedIn();
  });

  test('choosing Deutsch reloads in German with euro amounts', async () => {
    await freshPage();
    await page.goto(server.url);
    await page.getByRole('heading', { name: 'Sign in' }).waitFor();
    await page.locator('[data-act=lang]').click();
    await Promise.all([page.waitForEvent('load'), page.locator('#langsel').selectOption('de')]);
    await page.getByRole('heading', { name: 'Anmelden' }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
    assert.equal(await page.evaluate(() => gbp(123456)), '1.234,56 €');
    assert.equal(await text('#foot'), '© 2026 Orvella. Alle Rechte vorbehalten.');
    assert.equal(await page.locator('#nav').getAttribute('aria-label'), 'Bereiche');
    const a = newAccount();
    await signIn(page, a);
    await until('the German refusal', async () => (await text('#loginErr')) === 'E-Mail-Adresse oder Passwort falsch');

    await page.locator('[data-act=lang]').click();
    await Promise.all([page.waitForEvent('load'), page.locator('#cursel').selectOption('GBP')]);
    await page.locator('[data-act=lang]').click();
    await Promise.all([page.waitForEvent('load'), page.locator('#langsel').selectOption('de')]);
    assert.equal(await page.evaluate(() => gbp(100)), '1,00 £', 'a symbol picked by hand stays');

    // the pseudo language marks every translated text, and the page's fixed words
    await page.evaluate(() => localStorage.setItem('blsync.lang', 'pseudo'));
    await page.reload();
    await page.getByRole('heading', { name: '⟦Sign in⟧' }).waitFor();
    assert.equal(await text('#foot'), '⟦© 2026 Orvella. All rights reserved.⟧');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en-GB');
  });

  test('the create-company form refuses a short password before any request', async () => {
    await freshPage();
    const asked = [];
    page.on('request', (r) => r.url().includes('/auth/') && asked.push(r.url()));
    await page.goto(`${server.url}/?signup=1`);
    const a = newAccount();
    await page.locator('#company').fill(a.company);
    await page.locator('input[name=name]').fill(a.name);
    await page.locator('#email').fill(a.email);
    await page.locator('#password').fill('123456789');
    await page.locator('input[name=terms]').check();
    await page.locator('#loginform button[type=submit]').click();
    assert.equal(await page.locator('#password').evaluate((el) => el.validity.tooShort), true);
    await page.locator('#password').fill('1234567890');
    await page.locator('input[name=terms]').uncheck();
    await page.locator('#loginform button[type=submit]').click();
    assert.deepEqual(asked, []);
  });

  test('typed text survives the /config answer arriving', async () => {
    await freshPage();
    let release;
    const held = new Promise((r) => (release = r));
    await page.route('**/config', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(server.url);
    await page.locator('#email').fill('typed.before@example.com');
    await page.locator('#password').fill('half-typed');
    release();
    await until('the links to follow the answer', async () => (await text('#authLinks')).includes('Forgot your password?'));
    assert.equal(await page.locator('#email').inputValue(), 'typed.before@example.com');
    assert.equal(await page.locator('#password').inputValue(), 'half-typed');
  });

  test('the signed-out screens fit narrow phones without sideways scrolling', async () => {
    await freshPage();
    const screens = [
      ['sign-in', '/', 'Sign in'],
      ['create', '/?signup=1', 'Create your company'],
    ];
    for (const width of [390, 360, 320]) {
      await page.setViewportSize({ width, height: 844 });
      for (const [name, path, heading] of screens) {
        await page.goto(server.url + path);
        await page.getByRole('heading', { name: heading }).waitFor();
        await until('the links line', async () => (await page.locator('.auth .links').count()) > 0);
        await checkFits(`${name} at ${width}px`, width);
      }
      await page.goto(server.url);
      await until('the links to follow the configuration', async () => (await text('#authLinks')).includes('Forgot your password?'));
      await page.locator('[data-act=forgot]').click();
      await page.getByRole('heading', { name: 'Reset your password' }).waitFor();
      await checkFits(`forgot at ${width}px`, width);
    }
  });

  async function checkFits(what, width) {
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(wide <= width, `${what}: the page is ${wide}px wide`);
    const card = await page.locator('.auth-card').boundingBox();
    assert.ok(card.x >= 0 && card.x + card.width <= width, `${what}: the card is inside (${JSON.stringify(card)})`);
    // each separator sits on the same line as the link after it, never alone at a line's end
    const dangling = await page.evaluate(() => {
      const left = [];
      const walker = document.createTreeWalker(document.querySelector('.auth .links'), NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.data.lastIndexOf('·');
        const next = node.nextSibling;
        if (at < 0 || !(next instanceof Element)) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        if (Math.abs(range.getBoundingClientRect().top - next.getClientRects()[0].top) > 4) left.push(next.textContent);
      }
      return left.length;
    });
    assert.equal(dangling, 0, `${what}: a separator left at a line's end`);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/${what.replaceAll(' ', '-')}.png`, fullPage: true });
    assert.deepEqual(await seriousViolations(page), [], `${what}: accessibility`);
  }

  test('the words of the signed-out forms match their boxes', async () => {
    await freshPage();
    await page.goto(`${server.url}/?signup=1`);
    await page.getByRole('heading', { name: 'Create your company' }).waitFor();
    assert.equal(await page.locator('label:has(#password) span').textContent(), 'Password (10+ characters)');
    await page.goto(server.url);
    await until('the links to follow the configuration', async () => (await text('#authLinks')).includes('Forgot your password?'));
    await page.locator('[data-act=forgot]').click();
    await page.getByRole('heading', { name: 'Reset your password' }).waitFor();
    const companyShown = await page.locator('#company').isVisible();
    assert.equal(await text('#forgotLead'), companyShown
      ? 'Enter your company name and email and we will send you a link to choose a new password.'
      : 'Enter your email and we will send you a link to choose a new password.');
  });
});
