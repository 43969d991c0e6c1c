// Debts and Search in a real browser against the real server, with a
// generated company that carries an old ledger: the figures and groups read
// against the server's balances, the remembered area choice, a payment taken
// with no signal, finding a customer by a word in a job's note, typing that
// keeps its place, and Control-F.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from '../support/accounts.mjs';
import { seriousViolations } from '../support/axe.mjs';
import { seedDemo } from '../support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from '../support/harness.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from '../support/rounds.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted

// What every debtor owes by the server: its carried-over balance plus the
// confirmed events, grouped by the area of its first active job (else its first job).
async function serverDebts(server, office) {
  await office.sync();
  const res = await fetch(`${server.url}/balances?include_events=false`, {
    headers: { Authorization: `Bearer ${office.S.session.token}` },
  });
  assert.equal(res.status, 200);
  const owed = new Map(Object.entries((await res.json()).customers ?? {}));
  const recs = [...office.S.recs.values()];
  for (const r of recs) {
    if (r.entity !== 'event' || r.data.customer == null) continue;
    owed.set(r.data.customer, (owed.get(r.data.customer) ?? 0) + (r.data.amount_pence ?? 0));
  }
  const customers = new Set(recs.filter((r) => r.entity === 'customer').map((r) => r.uuid));
  const areaName = new Map(recs.filter((r) => r.entity === 'round').map((r) => [r.uuid, r.data.name]));
  const jobs = recs.filter((r) => r.entity === 'job');
  const debtors = new Map();
  for (const [cu, pence] of owed) {
    if (pence <= 0 || !customers.has(cu)) continue;
    const own = jobs.filter((j) => j.data.customer === cu);
    const job = own.find((j) => j.data.status === 'Active') ?? own[0];
    debtors.set(cu, { pence, area: (job && areaName.get(job.data.round)) || 'No area' });
  }
  return debtors;
}

// The three figures and each group's total and count.
function summary(debtors) {
  const all = [...debtors.values()];
  const groups = new Map();
  for (const d of all) {
    const g = groups.get(d.area) ?? { total: 0, count: 0 };
    g.total += d.pence;
    g.count += 1;
    groups.set(d.area, g);
  }
  const figures = [money(all.reduce((s, d) => s + d.pence, 0)), String(all.length), money(Math.max(0, ...all.map((d) => d.pence)))];
  return { figures, groups };
}

const money = (pence) => `£${(pence / 100).toFixed(2).replace(/\B(?=(\d{3})+(?!\d))/g, ',')}`;

describe('Debts and Search', { skip }, () => {
  let server;
  let browser;
  let page;
  let office;
  const ids = {};

  before(async () => {
    if (SHOTS) mkdirSync(SHOTS, { recursive: true });
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Debt Rounds', customers: 40, staff: 0, ledgerRows: 600 });
    office = await officeCore(server, logins.admin);
    // areas whose names differ only in a number, one called Inactive, and a debtor with no area
    office.upsert('round', 'area-two', { name: 'Area 2', sort_order: 20 });
    office.upsert('round', 'area-ten', { name: 'Area 10', sort_order: 21 });
    office.upsert('round', 'area-inactive', { name: 'Inactive', sort_order: 22 });
    const debtor = (name, house, round, pence) => {
      const cu = addCustomer(office, name, house);
      const job = addJob(office, cu, { price_pence: 1000, frequency_weeks: 4, ...(round ? { round } : {}) });
      office.adjust(cu, job, pence, 'Earlier visits', daysFromToday(-30));
      return { cu, job };
    };
    ids.two = debtor('Tom Twomey', '2', 'area-two', 4200);
    ids.ten = debtor('Tara Tenby', '10', 'area-ten', 1700);
    ids.inactive = debtor('Ian Idle', '5', 'area-inactive', 900);
    ids.loose = debtor('Lou Loose', '7', null, 2500);
    ids.note = addCustomer(office, 'Nell Hart', '9');
    const job = addJob(office, ids.note, { price_pence: 1200, frequency_weeks: 8 });
    office.upsert('note', office.uuid(), { customer: ids.note, job, body: 'Ladder goes behind the quokka statue', note_date: daysFromToday(-3) });
    await send(office);

    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the first download and the balances', () =>
      page.evaluate((cu) => Boolean(BL.S.lastSync && BL.S.ledger && BL.get('customer', cu)), ids.note));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const debtsTab = () => page.locator('#nav [data-view=debts]');
  const searchTab = () => page.locator('#nav [data-view=search]');
  const panels = () => page.locator('.debtgroup .panel-title').allTextContents();
  const figures = () => page.locator('.figvalue').allTextContents();
  const shot = async (name) => {
    for (const [w, h] of [[1240, 860], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      if (SHOTS) await page.screenshot({ path: join(SHOTS, `${name}-${w}.png`) });
    }
    await page.setViewportSize({ width: 1240, height: 860 });
  };

  test('Debts shows what the server says each customer owes, by area, in order', async () => {
    await debtsTab().click();
    await page.locator('.debtgroup').first().waitFor();
    const want = summary(await serverDebts(server, office));
    assert.deepEqual(await figures(), want.figures);
    const names = await panels();
    assert.deepEqual(new Set(names), new Set(want.groups.keys()));
    const at = (n) => names.indexOf(n);
    assert.ok(at('Area 2') < at('Area 10'), `"Area 2" before "Area 10": ${names}`);
    assert.equal(at('No area'), names.length - 2, `"No area" after every named area: ${names}`);
    assert.equal(at('Inactive'), names.length - 1, `"Inactive" last: ${names}`);
    for (const name of names) {
      const g = want.groups.get(name);
      const sum = await page.locator('.debtgroup', { has: page.locator('.panel-title', { hasText: name }) }).locator('.grouphead .amt').first().textContent();
      assert.equal(sum, `${money(g.total)} · ${g.count}`, name);
    }
    const rows = page.locator('.debtgroup', { has: page.getByRole('heading', { name: 'Area 2' }) }).locator('tbody tr');
    assert.deepEqual(await rows.locator('.c-owes').allTextContents(), [money(4200)]);
    assert.deepEqual(await seriousViolations(page), []);
    await shot('debts');
  });

  test('the area choice is kept on this device across a reload, and falls back to every area', async () => {
    await page.locator('#debtRound').selectOption('Area 10');
    assert.deepEqual(await panels(), ['Area 10']);
    await page.reload();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await debtsTab().click();
    await page.locator('.debtgroup').first().waitFor();
    assert.equal(await page.locator('#debtRound').inputValue(), 'Area 10');
    assert.deepEqual(await panels(), ['Area 10']);

    // the area's only debtor pays: every area is shown, the choice still stored
    await page.locator('.debtgroup tbody tr', { hasText: 'Tara Tenby' }).getByRole('button', { name: 'Pay' }).click();
    await page.locator('.paypop').getByRole('button', { name: 'Save payment' }).click();
    await until('every area shown', async () => (await panels()).length > 1);
    assert.equal(await page.locator('#debtRound').inputValue(), 'all');
    assert.ok(!(await panels()).includes('Area 10'));
    const stored = () => page.evaluate(() => localStorage.getItem('blsync.debtRound'));
    assert.equal(await stored(), 'Area 10');
    for (const choice of ['Area 2', 'all']) {
      await page.locator('#debtRound').selectOption(choice);
      assert.equal(await stored(), choice);
    }
    assert.ok((await panels()).length > 1);
  });

  test('a payment taken with no signal moves Debts at once', async () => {
    await until('the payment sent', () => page.evaluate(() => BL.pending() === 0));
    const debtors = await serverDebts(server, office);
    debtors.get(ids.loose.cu).pence -= 1000;
    const want = summary(debtors);
    await browser.context.setOffline(true);
    const row = page.locator('.debtgroup tbody tr', { hasText: 'Lou Loose' });
    await row.getByRole('button', { name: 'Pay' }).click();
    await page.locator('#payAmt').fill('10.00');
    await page.locator('.paypop').getByRole('button', { name: 'Save payment' }).click();
    await until('Lou owes £15.00', async () => (await row.locator('.c-owes').textContent()) === money(1500));
    assert.deepEqual(await figures(), want.figures);
    assert.equal(await page.evaluate(() => BL.pending()), 1, 'still waiting to be sent');

    await browser.context.setOffline(false);
    await page.evaluate(() => BL.sync());
    await until('the payment sent', () => page.evaluate(() => BL.pending() === 0));
    assert.deepEqual(summary(await serverDebts(server, office)).figures, want.figures, 'the server agrees');
    assert.deepEqual(await figures(), want.figures);
  });

  test('Search finds a customer by a word only a job note holds, and typing redraws only the results', async () => {
    await searchTab().click();
    const box = page.locator('#searchInput');
    await box.waitFor();
    assert.match(await page.locator('#searchResults').textContent(), /Search your customers/);
    await box.focus();
    await page.evaluate(() => (globalThis.searchBox = document.getElementById('searchInput')));
    await page.keyboard.type('q');
    assert.equal(await page.locator('#searchCount').textContent(), '', 'one letter searches nothing');
    await page.keyboard.type('uokka');
    assert.equal(await page.locator('#searchCount').textContent(), '1 match');
    assert.deepEqual(await page.locator('#searchResults tbody .c-cust').allTextContents(), ['Nell Hart']);
    assert.ok(await page.evaluate(() => globalThis.searchBox === document.getElementById('searchInput')), 'the box itself was not redrawn');
    await page.keyboard.type(' ZZZ');
    assert.equal(await page.locator('#searchCount').textContent(), '0 matches');
    assert.match(await page.locator('#searchResults').textContent(), /Nothing found for “quokka ZZZ”\./);
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Backspace');

    // a redraw forced by new data keeps the focus, with the caret at the end
    await page.keyboard.press('Home');
    office.upsert('note', office.uuid(), { customer: ids.two.cu, body: 'Likes the quokka calendar', note_date: daysFromToday(0) });
    await send(office);
    await page.evaluate(() => BL.sync());
    await until('the second match', async () => (await page.locator('#searchCount').textContent()) === '2 matches');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'searchInput');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.value.length]), [6, 6]);
    assert.deepEqual(await seriousViolations(page), []);
    await shot('search');
  });

  test('Control-F opens Search from another screen, ready to type, but not over a dialog', async () => {
    await debtsTab().click();
    await page.locator('#debtRound').waitFor();
    await page.keyboard.press('Control+f');
    await page.locator('#searchInput').waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'searchInput');
    await page.keyboard.type('nell');
    assert.equal(await page.locator('#searchInput').inputValue(), 'nell', 'the old text was selected and replaced');

    await debtsTab().click();
    await page.evaluate(() => globalThis.modal('A dialog', '<p>Open</p>', [{ label: 'OK' }]));
    await page.keyboard.press('Control+f');
    assert.equal(await page.locator('#searchInput').count(), 0, 'the dialog stays');
    await page.keyboard.press('Escape');
    await page.locator('.debtgroup tbody tr').first().getByRole('button', { name: 'Pay' }).click();
    await page.locator('.paypop').waitFor();
    await page.keyboard.press('Control+f');
    assert.equal(await page.locator('.paypop').count(), 1, 'the payment box stays');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => UI.view), 'debts');
  });
});
