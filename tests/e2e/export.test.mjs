// The Your data panel in a real browser against a real server: a generated
// company is exported, the download is the server's archive byte for byte
// with every file of the format; a company that has data is told why it
// cannot import; no signal disables both; and a new, empty company takes the
// archive in (refusals first, in their sentences) and then shows the same
// customers on Areas and the same balances on Debts.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchDevices, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';
import { DESKTOP, PHONE } from './support/shots.mjs';

const NARROWEST = { width: 761, height: PHONE.height };

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS;

const ARCHIVE_FILES = [
  'README.txt', 'accounts.csv', 'addresses.csv', 'areas.csv', 'contacts.csv', 'customers.csv', 'events.csv',
  'hand_ins.csv', 'jobs.csv', 'ledger.csv', 'notes.csv', 'orvella-rezevo-export.json', 'payment_methods.csv',
  'people.csv', 'services.csv', 'sign_offs.csv', 'staff_permissions.csv', 'tax_codes.csv', 'worksheet_items.csv',
  'worksheet_people.csv', 'worksheets.csv',
];

describe('Your data: export and import', { skip }, () => {
  let server;
  let browser;
  let page;
  let context;
  let demo;
  let archive; // the downloaded archive's path
  let original; // what Areas and Debts showed in the exported company
  const dir = mkdtempSync(join(tmpdir(), 'rezevo-export-e2e-'));

  const line = (id) => page.locator(`#${id}`).innerText();

  async function openPanel() {
    await page.keyboard.press('5');
    await page.locator('#settab-data').click();
    await page.locator('#ex-h').waitFor();
  }

  async function signInAs(login) {
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, login);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
  }

  // Each area's jobs as the Areas screen lists them, and Debts' figures and rows.
  async function shown() {
    await page.keyboard.press('1');
    const picker = page.locator('#roundPicker');
    await picker.waitFor();
    const areas = {};
    for (const { value, label } of await picker.locator('option').evaluateAll((os) => os.map((o) => ({ value: o.value, label: o.textContent })))) {
      await picker.selectOption(value);
      await until(`the area ${label}`, async () => (await picker.inputValue()) === value);
      areas[label] = await page.locator('#rdTable tbody tr').allInnerTexts();
    }
    await page.keyboard.press('3');
    await page.locator('.debtgroup').first().waitFor();
    const debts = {
      figures: await page.locator('.figvalue').allTextContents(),
      rows: await page.locator('.debtgroup tbody tr').allInnerTexts(),
    };
    return { areas, debts };
  }

  // The panel at the desktop size and in the narrowest window that still has
  // Settings (a phone's width shows no Settings).
  async function picture(name) {
    if (!SHOTS) return;
    for (const [label, size] of [['desktop', DESKTOP], ['narrow', NARROWEST]]) {
      await page.setViewportSize(size);
      await page.locator('.excard').evaluate((el) => el.scrollIntoView({ block: 'center' }));
      await page.screenshot({ path: `${SHOTS}/${name}-${label}.png` });
    }
    await page.setViewportSize(DESKTOP);
  }

  before(async () => {
    server = await startServer();
    demo = await seedDemo(server, { company: 'Export Rounds', customers: 24, staff: 1, ledgerRows: 60 });
    browser = await launchDevices(1);
    [{ page, context }] = browser.devices;
    await signInAs(demo.admin);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('the export downloads the server\'s archive with every file, and a company with data cannot import', async () => {
    original = await shown();
    assert.ok(Object.values(original.areas).flat().length > 10, 'the areas list jobs');
    assert.ok(original.debts.rows.length > 0, 'someone owes something');
    await openPanel();
    assert.equal(await page.locator('.excard .note').last().innerText(),
      'Only a company with no areas and no customers can import an export, so that nothing already here is mixed with it. This company has areas or customers now.');
    assert.equal(await page.locator('#exfile').count(), 0, 'no file to choose');
    assert.deepEqual(await seriousViolations(page, '.excard'), []);

    const started = page.waitForResponse((r) => r.url().endsWith('/company/export') && r.request().method() === 'POST');
    const download = page.waitForEvent('download', { timeout: 60000 });
    await page.locator('#exall').focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#exall').isDisabled(), true, 'one export at a time');
    const job = (await (await started).json()).job;
    const file = await download;
    assert.match(file.suggestedFilename(), /^orvella-rezevo-export-\d{4}-\d\d-\d\d\.zip$/);
    archive = join(dir, 'export.zip');
    writeFileSync(archive, readFileSync(await file.path()));
    await until('the done message', async () => /^Exported [\d,]+ records to orvella-rezevo-export-/.test(await line('exmsg')));
    assert.equal(await page.locator('#exall').isDisabled(), false);

    const token = await page.evaluate(() => BL.S.session.token);
    const res = await fetch(`${server.url}/company/export/${job}/file`, { headers: { Authorization: `Bearer ${token}` } });
    assert.ok(readFileSync(archive).equals(Buffer.from(await res.arrayBuffer())), 'the saved file is the server\'s archive');
    assert.deepEqual(execFileSync('unzip', ['-Z1', archive], { encoding: 'utf8' }).trim().split('\n').sort(), ARCHIVE_FILES);
    const customers = execFileSync('unzip', ['-p', archive, 'customers.csv'], { encoding: 'utf8' }).split('\r\n');
    assert.match(customers[0], /^\uFEFFid,version,updated_by,updated_at,/);
    assert.equal(customers.filter(Boolean).length, 1 + 24, 'a header and one row per customer');
    const manifest = JSON.parse(execFileSync('unzip', ['-p', archive, 'orvella-rezevo-export.json'], { encoding: 'utf8' }));
    assert.deepEqual([manifest.export, manifest.format, manifest.company_name], ['orvella-rezevo', 1, 'Export Rounds']);
    await picture('export-panel');
  });

  test('with no signal the panel says so and offers nothing, and comes back with it', async () => {
    await openPanel();
    await context.setOffline(true);
    await until('the offline note', async () => (await page.locator('#exbody .note.bad').count()) === 1);
    assert.equal(await page.locator('#exbody .note.bad').innerText(), 'You need signal to export or import.');
    assert.equal(await page.locator('#exall').isDisabled(), true);
    assert.deepEqual(await seriousViolations(page, '.excard'), []);
    if (SHOTS) await page.locator('.excard').screenshot({ path: `${SHOTS}/export-offline-desktop.png` });
    await context.setOffline(false);
    await until('the button back', async () => !(await page.locator('#exall').isDisabled()));
    assert.equal(await page.locator('#exbody .note.bad').count(), 0);
  });

  test('an empty company refuses a damaged or foreign file in words, then imports the archive and shows the same areas and debts', async () => {
    const newcomer = await adminCompany(server, 'Newcomer');
    await page.evaluate(() => BL.logout());
    await signInAs(newcomer);
    await openPanel();
    const check = async (file) => {
      await page.locator('#exfile').setInputFiles(file);
      await page.locator('#excheck').click();
      await until('the check to end', async () => (await line('eximsg')) !== 'Checking the file…' && !(await page.locator('#excheck').isDisabled()));
    };
    await until('the file chooser', async () => (await page.locator('#exfile').count()) === 1);
    await page.locator('#excheck').click();
    assert.equal(await line('eximsg'), 'Choose the export file first.');

    const whole = readFileSync(archive);
    const damaged = Buffer.from(whole);
    damaged[200] ^= 0xff; // inside the first member's deflated data: its check fails
    for (const [name, buffer, sentence] of [
      ['not an archive', Buffer.from('name,phone\nAnn,0113\n'), 'This is not an Orvella! Rezevo export.'],
      ['a damaged archive', damaged, 'The export file is damaged.'],
    ]) {
      await check({ name: 'export.zip', mimeType: 'application/zip', buffer });
      assert.equal(await line('eximsg'), sentence, name);
      assert.equal(await page.locator('#eximsg.bad').count(), 1, `${name}: shown as a failure`);
      assert.equal(await page.locator('#eximport').count(), 0, `${name}: nothing to import`);
    }

    await check(archive);
    assert.equal(await line('eximsg'), 'The file is a whole, valid export.');
    assert.match(await page.locator('#exconfirm .bkwarn').innerText(), /^This export holds 24 customers, \d+ jobs and \d+ areas?\./);
    assert.deepEqual(await seriousViolations(page, '.excard'), []);
    await picture('export-import');

    await page.evaluate(() => (globalThis.beforeImport = true));
    await page.locator('#eximport').click();
    await until('the page to reload', () => page.evaluate(() => !globalThis.beforeImport).catch(() => false), { timeout: 60000 });
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
    assert.deepEqual(await shown(), original, 'the same jobs on Areas and the same balances on Debts');

    await openPanel();
    const importPart = () => page.locator('.excard .note').last().innerText();
    await until('the answer', async () => (await importPart()).startsWith('Only a company')).catch(async (err) => {
      throw new Error(`${err.message}: the panel says "${await importPart()}"`);
    });
    assert.equal(await page.locator('#exfile').count(), 0);
    assert.deepEqual(browser.devices[0].errors, []);
  });
});
