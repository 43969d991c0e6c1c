// Settings in a real browser against a real server: the three tabs and their
// keys, the company's lists with what uses each entry (the server having the
// last word on removals), the colour themes from the first paint, the screen
// an admin opens on, and no Settings at phone width.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { addCustomer, addJob, officeCore, send } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS;

const THEMES = [
  ['', '#F3F1FB'],
  ['teal', '#EAF0EF'],
  ['slate', '#EAEEF2'],
  ['forest', '#EEF3EB'],
  ['colourblind', '#EAF0EF'],
];
const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;

describe('Settings', { skip }, () => {
  let server;
  let browser;
  let page;
  let office;
  const ids = {};

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = browser.page;
    const account = await adminCompany(server, 'Settings');
    office = await officeCore(server, account);
    Object.assign(ids, { windows: office.uuid(), gutters: office.uuid(), cash: office.uuid(), postal: office.uuid(), card: office.uuid() });
    office.upsert('service', ids.windows, { name: 'Windows' });
    office.upsert('service', ids.gutters, { name: 'Gutters' });
    [['cash', 'Cash'], ['postal', 'Postal order'], ['card', 'Card']].forEach(([k, name], i) => office.upsert('payment_method', ids[k], { name, sort_order: i + 1 }));
    const customer = addCustomer(office, 'Ann Able', '4');
    const job = addJob(office, customer, { service: ids.windows, price_pence: 1500, frequency_weeks: 4 });
    office.upsert('event', office.uuid(), { kind: 'payment', customer, job, entry_date: '2026-01-05', amount_pence: -1500, payment_method: ids.cash });
    const sheet = office.uuid();
    office.upsert('worksheet', sheet, { name: 'Monday' });
    office.upsert('worksheet_item', office.uuid(), { worksheet: sheet, job, position: 1 });
    await send(office);
    // A payment carried over from before, as an import writes it: only the server knows it.
    const company = office.S.session.tenant_id;
    execFileSync('sqlite3', [join(server.dataDir, 'rezevo.db'),
      `INSERT INTO ledger_entries (company_id, uuid, customer, entry_date, kind, amount_pence, method) VALUES ('${company}', 'led-1', '${customer}', '2024-02-01', 'payment', -900, '${ids.postal}')`]);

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

  const shownView = () => page.locator('#nav [aria-selected=true]').getAttribute('data-view');
  const toastSays = (text) => until(`the toast "${text}"`, async () => (await page.locator('#toast').innerText()).includes(text));
  const modalGone = () => until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
  const row = (entity, name) => page.locator(`#setpanel-lists tr:has([data-entity=${entity}]):has(td.c-name:text-is("${name}"))`);
  async function reload() {
    await page.reload();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the first drawing', async () => (await page.locator('#main').innerHTML()) !== '');
  }

  test('an admin opens on Areas unless Startup is ticked', async () => {
    assert.equal(await shownView(), 'rounds');
    await page.keyboard.press('5');
    await page.locator('#settab-general').click();
    await page.locator('#startview').check();
    await reload();
    assert.equal(await shownView(), 'work');
    await page.keyboard.press('5');
    await page.locator('#settab-general').click();
    await page.locator('#startview').uncheck();
    await reload();
    assert.equal(await shownView(), 'rounds');
  });

  test('three tabs, switched by click and by the arrow keys round the ends, each without serious accessibility faults', async () => {
    await page.keyboard.press('5');
    await page.locator('#settab-lists').click();
    const open = () => page.locator('.settabs [aria-selected=true]').getAttribute('id');
    const visible = () => page.locator('[role=tabpanel]:visible').getAttribute('id');
    for (const [key, tab] of [['ArrowLeft', 'data'], ['ArrowRight', 'lists'], ['ArrowRight', 'general'], ['ArrowRight', 'data']]) {
      await page.keyboard.press(key);
      assert.equal(await open(), `settab-${tab}`, key);
      assert.equal(await visible(), `setpanel-${tab}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), `settab-${tab}`, 'the focus follows');
    }
    assert.equal(await page.locator('#setversion').innerText(), 'Version Web app (build 101)');
    for (const tab of ['lists', 'general', 'data']) {
      await page.locator(`#settab-${tab}`).click();
      assert.deepEqual(await seriousViolations(page, '#main'), [], tab);
      if (SHOTS) await page.screenshot({ path: `${SHOTS}/settings-${tab}.png` });
    }
    await reload();
    await page.keyboard.press('5');
    assert.equal(await open(), 'settab-data', 'the open tab is remembered');
    await page.locator('#settab-lists').click();
  });

  test('a service used by a job is counted and locked; renaming it shows on the Schedule', async () => {
    await page.keyboard.press('5');
    await page.locator('#settab-lists').click();
    assert.deepEqual(await row('service', 'Windows').locator('td').allInnerTexts().then((t) => t.slice(0, 2)), ['Windows', '1 in use']);
    assert.equal(await row('service', 'Windows').locator('[data-act=setremove]').isDisabled(), true);
    assert.equal(await row('service', 'Gutters').locator('td.c-use').innerText(), 'not used');

    await row('service', 'Windows').locator('[data-act=setrename]').click();
    await page.locator('#rn').fill('gutters');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#mmsg').innerText(), 'That name is already used.');
    await page.locator('#rn').fill('Window cleaning');
    await page.keyboard.press('Enter');
    await modalGone();
    await toastSays('Renamed');
    await page.locator('[data-view=work]').click();
    await until('the Schedule to show the new name', async () => (await page.locator('#main').innerText()).includes('Window cleaning'));

    await page.keyboard.press('5');
    await row('service', 'Gutters').locator('[data-act=setremove]').click();
    await page.getByRole('dialog').getByRole('button', { name: 'Remove' }).click();
    await toastSays('Removed');
    await until('Gutters to go', async () => (await row('service', 'Gutters').count()) === 0);
  });

  test('payment methods: a new one sorts last, and the server decides whether one is used', async () => {
    await page.keyboard.press('5');
    await page.locator('#settab-lists').click();
    assert.equal(await row('payment_method', 'Cash').locator('td.c-use').innerText(), '1 in use');
    assert.equal(await row('payment_method', 'Postal order').locator('td.c-use').innerText(), 'not used', 'the carried-over payment is not on the device');

    await row('payment_method', 'Postal order').locator('[data-act=setremove]').click();
    await toastSays('“Postal order” is used by recorded payments, including older ones carried over from before, so it can’t be removed.');
    assert.equal(await page.locator('#modalhost').innerHTML(), '', 'no confirmation offered');

    await page.locator('#setpanel-lists [data-act=setadd][data-entity=payment_method]').click();
    assert.equal(await page.locator('#mtitle').innerText(), 'New payment method');
    await page.locator('#rn').fill('Voucher');
    await page.keyboard.press('Enter');
    await modalGone();
    await settle(page);
    const order = await page.evaluate(() => BL.list('payment_method').map((m) => [m.data.name, m.data.sort_order]).sort((a, b) => a[1] - b[1]));
    assert.deepEqual(order.at(-1), ['Voucher', 4]);

    await row('payment_method', 'Card').locator('[data-act=setremove]').click();
    await page.getByRole('dialog').getByRole('button', { name: 'Remove' }).click();
    await until('Card to go', async () => (await row('payment_method', 'Card').count()) === 0);
    await settle(page);

    // Another device that never asked: the server refuses the removal itself.
    for (const method of [ids.cash, ids.postal]) office.remove('payment_method', method);
    await office.sync();
    const refused = "This payment method is used by recorded payments, so it can't be removed.";
    assert.deepEqual(office.rejected().map((r) => [r.code, r.message]), [['conflict', refused], ['conflict', refused]]);
    await office.sync();
    assert.deepEqual([ids.cash, ids.postal].map((id) => office.get('payment_method', id)?.data.name), ['Cash', 'Postal order'], 'both still there');
  });

  test('each theme marks the page and paints its paper at once, after a reload before the first drawing, and in the window colour', async () => {
    await page.keyboard.press('5');
    await page.locator('#settab-general').click();
    for (const [theme, paper] of THEMES) {
      await page.locator('#theme').selectOption(theme);
      const shown = await page.evaluate(() => [document.documentElement.getAttribute('data-theme'), getComputedStyle(document.documentElement).backgroundColor, document.querySelector('meta[name=theme-color]').content]);
      assert.deepEqual(shown, [theme || null, rgb(paper), paper], theme || 'default');
    }
    await page.locator('#theme').selectOption('slate');
    await page.context().addInitScript(() => {
      requestAnimationFrame(() => {
        globalThis.firstFrame = [document.documentElement.getAttribute('data-theme'), getComputedStyle(document.documentElement).backgroundColor];
      });
    });
    await reload();
    assert.deepEqual(await page.evaluate(() => globalThis.firstFrame), ['slate', rgb('#EAEEF2')]);
    await page.keyboard.press('5');
    await page.locator('#settab-lists').click();
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/settings-lists-slate.png` });
    await page.locator('#settab-general').click();
    await page.locator('#theme').selectOption('');
    assert.equal(await page.evaluate(() => document.documentElement.hasAttribute('data-theme')), false);
  });

  test('at 700 px wide there is no Settings section and "5" does nothing', async () => {
    await page.locator('[data-view=rounds]').click();
    await page.setViewportSize({ width: 700, height: 860 });
    await until('the phone layout', async () => (await page.locator('#nav [data-view=settings]').count()) === 0);
    await page.keyboard.press('5');
    assert.equal(await page.evaluate(() => UI.view), 'rounds');
    await page.setViewportSize({ width: 1240, height: 860 });
    assert.deepEqual(browser.errors, []);
  });
});
