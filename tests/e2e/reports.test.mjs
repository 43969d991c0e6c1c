// Reports in a real browser against the real server, on a generated company
// with a carried-over ledger: this week's takings move at once for a payment
// taken with no signal and count it once after the sync; cash taken on a
// worksheet day counts as handed in once the day is handed in and the server
// has both; the spreadsheet file holds the numbers on screen; every report
// passes axe, at both sizes and in the default and colour-blind themes.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { shoot } from './support/shots.mjs';

const skip = skipReason();

// "£1,234.56" as pence.
const pence = (text) => Math.round(Number(text.replace(/[£,\s]/g, '')) * 100);

// A CSV text as rows of cells (quoted cells may hold commas and doubled quotes).
// An empty line starts another block, under its own header row.
function parseCsv(text) {
  const rows = [];
  for (const line of text.split('\r\n').filter(Boolean)) {
    const cells = [];
    for (const m of line.matchAll(/(?:^|,)(?:"((?:[^"]|"")*)"|([^,]*))/g)) cells.push(m[1] !== undefined ? m[1].replace(/""/g, '"') : m[2]);
    rows.push(cells);
  }
  return rows;
}

describe('Reports', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Report Rounds', customers: 40, staff: 1, ledgerRows: 1500 });
    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the first download and the balances', () => page.evaluate(() => Boolean(BL.S.lastSync && BL.S.ledger)));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const figure = async (label) => page.locator('.figure', { has: page.locator('.figlabel', { hasText: label }) }).locator('.figvalue').textContent();
  const open = async (kind) => {
    await page.locator('#nav [data-view=reports]').click();
    await page.locator(`.seg[data-kind=${kind}]`).click();
    await page.locator('.reporttable').first().waitFor();
  };
  // What the server answers for this week's takings, as pence taken.
  const serverTakings = () => page.evaluate(async () => {
    const today = BL.todayISO();
    const d = new Date(`${today}T12:00:00Z`);
    d.setUTCDate(d.getUTCDate() - ((d.getUTCDay() + 6) % 7));
    const from = d.toISOString().slice(0, 10);
    d.setUTCDate(d.getUTCDate() + 6);
    const answer = await BL.report(`takings?from=${from}&to=${d.toISOString().slice(0, 10)}`);
    return answer.payments.reduce((s, p) => s + p[5], 0);
  });

  test('a payment taken with no signal is in this week’s takings at once, and once after the sync', async () => {
    await open('takings');
    await page.locator('#reportPeriod').selectOption('thisWeek');
    await page.locator('#reportArea').selectOption('all');
    const before = await serverTakings();
    await until('the report as the server has it', async () => pence(await figure('Taken')) === before);

    await browser.context.setOffline(true);
    await page.evaluate(() => {
      const job = BL.list('job').find((j) => j.data.customer && BL.get('customer', j.data.customer));
      return BL.pay(job.data.customer, job.uuid, 1234, BL.payMethods()[0]?.uuid ?? null, BL.todayISO());
    });
    await until('the taking shown at once', async () => pence(await figure('Taken')) === before + 1234);
    assert.equal(await page.evaluate(() => BL.pending()), 1, 'still waiting to be sent');

    await browser.context.setOffline(false);
    await page.evaluate(() => BL.sync());
    await until('the payment sent and confirmed', () => page.evaluate(() => BL.pending() === 0 && !BL.list('event').some((e) => e.local)));
    assert.equal(await serverTakings(), before + 1234, 'the server counts it');
    // the confirmed payment is newer than the answer shown: the report is asked again
    const confirmedAt = await page.evaluate(() => Math.max(...BL.list('event').map((e) => e.seq)));
    await until('a report read after the payment', async () => Number(await page.locator('.reports').getAttribute('data-seq')) >= confirmedAt);
    assert.equal(pence(await figure('Taken')), before + 1234, 'counted once');
  });

  // The hand-in table's row of the signed-in admin, as pence (none yet: 0s).
  const handedIn = async () => {
    const table = page.locator('.reporttable', { has: page.locator('caption', { hasText: 'Cash and cheques handed in' }) });
    await table.waitFor();
    const me = await page.evaluate(() => BL.S.session.name);
    const cells = await table.locator('tbody tr', { has: page.locator('th', { hasText: me }) }).locator('td').allTextContents();
    return cells.length ? cells.map(pence) : [0, 0, 0, 0];
  };

  test('cash taken on a worksheet day is recorded at once and handed in with the day once the server has it', async () => {
    await open('takings');
    await page.locator('#reportPeriod').selectOption('thisWeek');
    await page.locator('#reportArea').selectOption('all');
    await until('this week’s report', async () => (await page.locator('.reports').getAttribute('data-seq')) !== '');
    const [cashBefore, inBefore, ...cheques] = await handedIn();

    await page.evaluate(() => {
      const today = BL.todayISO();
      // a job with nothing else today: its other payments of the day would be handed in too
      const quiet = (job) => !BL.list('event').some((e) => e.data.job === job && e.data.entry_date === today);
      const item = BL.list('worksheet_item').find((i) => BL.get('job', i.data.job) && quiet(i.data.job));
      const job = BL.get('job', item.data.job);
      const cash = BL.payMethods().find((m) => m.data.name === 'Cash');
      BL.tick(item.data.worksheet, job.uuid, 'complete');
      BL.pay(job.data.customer, job.uuid, 1111, cash.uuid, today);
      BL.upsert('handin', BL.uuid(), { worksheet: item.data.worksheet, entry_date: today });
    });
    await until('recorded at once, not yet at the office', async () => {
      const [cash, atOffice] = await handedIn();
      return cash === cashBefore + 1111 && atOffice === inBefore;
    });
    await page.evaluate(() => BL.sync());
    await until('handed in once the server has the day', async () => {
      const [cash, atOffice, ...rest] = await handedIn();
      return cash === cashBefore + 1111 && atOffice === inBefore + 1111 && rest.join() === cheques.join();
    });
  });

  test('the takings spreadsheet file holds the numbers on screen', async () => {
    await open('takings');
    await page.locator('#reportPeriod').selectOption('thisYear');
    await page.locator('.reporttable').first().waitFor();
    await until('this year’s report', async () => (await page.locator('.reporttable caption').first().textContent()) === 'Takings by period and method');
    const foot = await page.locator('.reporttable').first().locator('tfoot th, tfoot td').allTextContents();
    const heads = await page.locator('.reporttable').first().locator('thead th').allTextContents();
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Save as spreadsheet' }).click()]);
    const [rows, handins] = readFileSync(await download.path(), 'utf8').split('\r\n\r\n').map(parseCsv);
    assert.deepEqual(rows[0].slice(1), heads.slice(1), 'the same methods');
    assert.equal(rows[0][0], 'Period start');
    assert.equal(rows.length - 1, 12, 'a row for every month');
    for (const r of rows.slice(1)) assert.match(r[0], /^\d{4}-\d{2}-01$/);
    for (let col = 1; col < heads.length; col += 1) {
      const sum = rows.slice(1).reduce((s, r) => s + Math.round(Number(r[col]) * 100), 0);
      assert.equal(sum, pence(foot[col]), heads[col]);
    }
    assert.equal(pence(foot.at(-1)), pence(await figure('Taken')));
    const handinTable = page.locator('.reporttable', { has: page.locator('caption', { hasText: 'Cash and cheques handed in' }) });
    assert.deepEqual(handins[0], await handinTable.locator('thead th').allTextContents(), 'the hand-ins under their own header');
    const shown = await handinTable.locator('tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.ok(shown.length > 0, 'someone took cash or cheques this year');
    assert.deepEqual(handins.slice(1).map(([name, ...amounts]) => [name, ...amounts.map((a) => Math.round(Number(a) * 100))]),
      shown.map(([name, ...amounts]) => [name, ...amounts.map(pence)]));
  });

  test('an aged debtor’s name opens their drawer', async () => {
    await open('debts');
    const first = page.locator('.reporttable tbody .rowlink').first();
    const name = await first.textContent();
    await first.click();
    await page.locator('#drawer').getByText(name).first().waitFor();
    await page.keyboard.press('Escape');
  });

  test('every report passes axe and is pictured at both sizes in the default and colour-blind themes', async () => {
    for (const theme of ['', 'colourblind']) {
      await page.evaluate((t) => (t ? (document.documentElement.dataset.theme = t) : delete document.documentElement.dataset.theme), theme);
      for (const kind of ['takings', 'work', 'debts']) {
        await open(kind);
        if (kind !== 'debts') await page.locator('#reportPeriod').selectOption('thisMonth');
        await page.locator('.chart').waitFor();
        assert.deepEqual(await seriousViolations(page), [], `${kind} ${theme}`);
        await shoot(page, `reports-${kind}${theme ? `-${theme}` : ''}`);
        if (kind === 'takings') await shoot(page, `reports-handins${theme ? `-${theme}` : ''}`, { show: 'caption:has-text("Cash and cheques handed in")' });
      }
    }
  });
});
