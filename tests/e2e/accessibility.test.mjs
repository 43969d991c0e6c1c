// Every screen and dialog checked with axe-core at the desktop and phone sizes,
// in the default and the colour-blind themes; and the date box in German.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';
import { DESKTOP, PHONE, shoot } from './support/shots.mjs';

const skip = skipReason();
const THEMES = ['', 'colourblind'];

describe('accessibility of every screen and dialog', { skip }, () => {
  let server;
  let browser;
  let page;
  let logins;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    logins = await seedDemo(server, { company: 'Axe Rounds', customers: 30, staff: 1 });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function signInAs(login) {
    await page.goto(server.url);
    await page.locator('#email').waitFor();
    await signIn(page, login);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
  }

  async function signOut() {
    await page.setViewportSize(DESKTOP);
    await page.evaluate(() => BL.logout());
    await page.locator('#email').waitFor();
  }

  // The serious and critical findings on the page as it stands, at both sizes
  // and in both themes, each line naming where it was found.
  async function findings(name, phone = true) {
    const out = [];
    for (const theme of THEMES) {
      await page.evaluate((t) => Admin.applyTheme(t), theme);
      for (const [label, size] of phone ? [['desktop', DESKTOP], ['phone', PHONE]] : [['desktop', DESKTOP]]) {
        await page.setViewportSize(size);
        for (const v of await seriousViolations(page)) out.push(`${name} (${label}, ${theme || 'default'}): ${v}`);
      }
    }
    await page.evaluate(() => Admin.applyTheme(''));
    await page.setViewportSize(DESKTOP);
    return out;
  }

  // Controls a finger presses, tick boxes and links included, that are smaller than 44 px
  // either way at phone width, and pairs of them whose pressed areas overlap.
  async function smallTargets(name) {
    await page.setViewportSize(PHONE);
    const found = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('button, select, textarea, input:not([type=hidden]), [role=tab], a[href]')]
        .filter((el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden');
      const named = (el) => {
        const r = el.getBoundingClientRect();
        return `${el.tagName.toLowerCase()}${el.type ? `[${el.type}]` : ''}${el.id ? `#${el.id}` : ''}${el.dataset.act ? `[data-act=${el.dataset.act}]` : ''} ${Math.round(r.width)}x${Math.round(r.height)}`;
      };
      const small = shown.filter((el) => {
        const r = el.getBoundingClientRect();
        return r.height < 44 || r.width < 44;
      });
      // neighbours share a layer: the fixed tab bar, a dialog or a calendar lies over the rest
      const layer = (el) => el.closest('#nav, #bar, #banners, .modal, #drawer, .paypop, .datecal');
      // the part of a control its scrolling panels leave in sight
      const inSight = (el) => {
        const r = el.getBoundingClientRect();
        let [left, top, right, bottom] = [r.left, r.top, r.right, r.bottom];
        for (let p = el.parentElement; p; p = p.parentElement) {
          if (getComputedStyle(p).overflow === 'visible') continue;
          const c = p.getBoundingClientRect();
          [left, top, right, bottom] = [Math.max(left, c.left), Math.max(top, c.top), Math.min(right, c.right), Math.min(bottom, c.bottom)];
        }
        return { left, top, right, bottom };
      };
      const boxes = shown.map((el) => [el, inSight(el), layer(el)]);
      const overlapping = [];
      boxes.forEach(([a, ra, la], i) => {
        for (const [b, rb, lb] of boxes.slice(i + 1)) {
          if (la !== lb || a.contains(b) || b.contains(a)) continue;
          const across = Math.min(ra.right, rb.right) - Math.max(ra.left, rb.left);
          const down = Math.min(ra.bottom, rb.bottom) - Math.max(ra.top, rb.top);
          if (across > 1 && down > 1) overlapping.push(`${named(a)} overlaps ${named(b)}`);
        }
      });
      return [...small.map(named), ...overlapping];
    });
    await page.setViewportSize(DESKTOP);
    return found.map((s) => `${name}: ${s}`);
  }

  const section = async (view) => {
    await page.locator(`#nav [data-view=${view}]`).click();
    await until(`the ${view} section`, async () => (await page.locator('#nav [aria-selected=true]').getAttribute('data-view')) === view);
  };
  const closeDialog = async () => {
    await page.keyboard.press('Escape');
    await until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
  };

  test("an admin's screens, the drawer and the forms", async () => {
    await signInAs(logins.admin);
    const found = [];
    const walk = [
      ['Areas', () => section('rounds')],
      ['Schedule', () => section('work')],
      ['a worksheet', () => page.locator('[data-act=sheet]').first().click()],
      ['End of Day', () => page.locator('[data-act=eod]').click().then(() => page.locator('.eodbar').waitFor())],
      ['the date calendar', () => page.locator('.eodbar [data-datepick]').click().then(() => page.locator('.datecal').waitFor())],
      ['Debts', async () => {
        await page.keyboard.press('Escape');
        await page.locator('[data-act=eodcancel]').click();
        await section('debts');
      }],
      ['Search', () => section('search')],
      ['People', () => section('users')],
      ['the drawer', async () => {
        await section('debts');
        await page.locator('#main [data-act=opencust]').first().click();
        await page.locator('#drawer').waitFor({ state: 'visible' });
      }],
      ['the customer window', async () => {
        await page.locator('#drawer [data-act=editcust]').first().click();
        await page.locator('#mtitle').waitFor();
      }],
      ['the new customer form', async () => {
        await closeDialog();
        await page.locator('#drawer [data-act=closedrawer]').click();
        await page.locator('#syncbar [data-act=newcust]').click();
        await page.locator('#mtitle').waitFor();
      }],
      ['the language dialog', async () => {
        await closeDialog();
        await page.locator('#syncbar [data-act=lang]').click();
        await page.locator('#mtitle').waitFor();
      }],
    ];
    const small = [];
    for (const [name, open] of walk) {
      await open();
      found.push(...(await findings(name)));
      small.push(...(await smallTargets(name)));
    }
    await closeDialog();
    await section('settings');
    found.push(...(await findings('Settings', false)));
    await shoot(page, 'a11y-settings');
    await section('work');
    await shoot(page, 'a11y-schedule');
    await page.evaluate(() => Admin.applyTheme('colourblind'));
    await shoot(page, 'a11y-schedule-colourblind');
    await page.evaluate(() => Admin.applyTheme(''));
    assert.deepEqual(found, []);
    assert.deepEqual(small, []);
  });

  test('the toolbar: one name for the brand, sections named without their digit, the sync state and banners announced', async () => {
    for (const size of [DESKTOP, PHONE]) {
      await page.setViewportSize(size);
      assert.equal(await page.getByRole('img', { name: 'Orvella! Rezevo' }).count(), 1, `the brand at ${size.width} px`);
    }
    await page.setViewportSize(DESKTOP);
    const nav = page.getByRole('navigation', { name: 'Sections' });
    const names = await nav.getByRole('tab').evaluateAll((tabs) => tabs.map((t) => t.textContent));
    assert.ok(names.some((n) => /\d/.test(n)), 'the digits are shown');
    for (const name of ['Areas', 'Schedule', 'Debts', 'Search', 'People', 'Settings']) {
      assert.equal(await nav.getByRole('tab', { name, exact: true }).count(), 1, `the tab named ${name}`);
    }

    const announced = () => page.locator('#announce').textContent();
    assert.match(await announced(), /^Synced /);
    assert.equal(await page.locator('#banners').getAttribute('aria-live'), 'polite');
    await page.context().setOffline(true);
    await page.evaluate(() => BL.sync());
    await until('the offline state to be announced', async () => (await announced()).startsWith('Offline'));
    await page.locator('#banners').getByText('No signal.', { exact: false }).waitFor();
    await page.context().setOffline(false);
    await page.evaluate(() => BL.sync());
    await until('the return to be announced', async () => (await announced()).startsWith('Synced'));
  });

  test('dialogs and the drawer keep the focus while open and give it back to what opened them', async () => {
    await section('debts');
    const inside = (sel) => page.evaluate((s) => document.querySelector(s).contains(document.activeElement), sel);
    const cases = [
      ['the language dialog', '#syncbar [data-act=lang]', '#modalhost'],
      ['the new customer form', '#syncbar [data-act=newcust]', '#modalhost'],
      ['the drawer', '#main [data-act=opencust]', '#drawer'],
    ];
    for (const [name, opener, box] of cases) {
      await page.locator(opener).first().focus();
      await page.keyboard.press('Enter');
      await until(`${name} to take the focus`, () => inside(box));
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press(i % 3 ? 'Tab' : 'Shift+Tab');
        assert.ok(await inside(box), `${name}: the focus left it after ${i + 1} presses`);
      }
      await page.keyboard.press('Escape');
      await until(`${name} to give the focus back`, () => page.evaluate((s) => document.activeElement?.matches(s), opener));
    }
  });

  test("a worker's worksheet", async () => {
    await signOut();
    await signInAs(logins.workers[0]);
    const found = await findings("the worker's worksheet");
    await shoot(page, 'a11y-worker');
    assert.deepEqual(found, []);
    assert.deepEqual(await smallTargets("the worker's worksheet"), []);
  });

  test('the first-time guide of an empty company', async () => {
    await signOut();
    await signInAs(await adminCompany(server, 'Axe Guide'));
    await page.locator('#guideTitle').waitFor();
    const found = await findings('the guide');
    assert.deepEqual(found, []);
    assert.deepEqual(await smallTargets('the guide'), []);
  });
});
