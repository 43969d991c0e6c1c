// Backups in a real browser against a real server: the download is the
// server's bytes, a check describes the file, and a restore (safety copy
// first, polling through lost signal) puts the company back on this device
// and on another, whose change made offline on the old data is dropped and
// reported; the refusals show their sentences; and an empty company imports
// the standalone edition's file.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { adminCompany } from './support/cli.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchDevices, skipReason, startServer, until } from './support/harness.mjs';
import { officeCore } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';
import { shoot } from './support/shots.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS;
const PASSPHRASE = 'garden ladder copper river';
const STANDALONE = `
CREATE TABLE areas (id TEXT PRIMARY KEY, name TEXT, sort_order INTEGER);
CREATE TABLE services (id TEXT PRIMARY KEY, name TEXT, is_default INTEGER);
CREATE TABLE payment_methods (id TEXT PRIMARY KEY, name TEXT, sort_order INTEGER);
CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT, company_name TEXT, reference TEXT);
CREATE TABLE addresses (id TEXT PRIMARY KEY, customer_id TEXT, house_no TEXT, line1 TEXT,
  line2 TEXT, town TEXT, county TEXT, postcode TEXT, is_billing INTEGER);
CREATE TABLE contacts (id TEXT PRIMARY KEY, customer_id TEXT, first_name TEXT, last_name TEXT,
  phone TEXT, mobile TEXT, email TEXT, is_primary INTEGER);
CREATE TABLE jobs (id INTEGER PRIMARY KEY, customer_id TEXT, address_id TEXT, service_id TEXT,
  area_id TEXT, round_order INTEGER, price_pence INTEGER, frequency_weeks INTEGER,
  is_oneoff INTEGER, next_due TEXT, last_cleaned TEXT, status TEXT, description TEXT);
CREATE TABLE notes (id TEXT PRIMARY KEY, customer_id TEXT, job_id INTEGER, body TEXT,
  note_date TEXT, print_on_list INTEGER);
CREATE TABLE ledger (id INTEGER PRIMARY KEY, customer_id TEXT, job_id INTEGER, entry_date TEXT,
  kind TEXT, amount_pence INTEGER, payment_method_id TEXT, details TEXT);
INSERT INTO areas VALUES ('north', 'North', 1), ('south', 'South', 2);
INSERT INTO services VALUES ('windows', 'Windows', 1);
INSERT INTO payment_methods VALUES ('cash', 'Cash', 1);
INSERT INTO customers VALUES ('c1', 'Ann Jones', '', 'A1'), ('c2', 'Bob Smith', NULL, NULL),
  ('c3', 'Cy Łukasz', 'Cy Ltd', NULL);
INSERT INTO addresses VALUES ('a1', 'c1', '4', 'High Street', '', 'Leeds', '', 'LS1 1AA', 1);
INSERT INTO jobs VALUES (1, 'c1', 'a1', 'windows', 'north', 1, 1500, 4, 0, '2026-12-20', NULL,
  'Active', 'Front and back'), (2, 'c2', NULL, 'windows', 'south', 1, 900, 8, 0, NULL, NULL,
  'Active', ''), (3, 'c3', NULL, NULL, 'south', 2, 2000, 1, 1, NULL, NULL, 'Quote', NULL);
INSERT INTO ledger VALUES (1, 'c1', 1, '2026-10-01', 'charge', 1500, NULL, ''),
  (2, 'c1', 1, '2026-10-02', 'payment', -1000, 'cash', 'part');
`;

const customerNames = (page) => page.evaluate(() => BL.list('customer').map((c) => c.data.name).sort());

async function backupOf(server, login, passphrase) {
  const core = await officeCore(server, login);
  const res = await fetch(`${server.url}/company/backup/download`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${core.S.session.token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ passphrase }),
  });
  assert.equal(res.status, 200);
  return res.text();
}

describe('Backup and restore', { skip }, () => {
  let server;
  let browser;
  let office; // this device: the admin who backs up and restores
  let other; // another device of the same company
  let demo;
  let saved; // the downloaded backup's bytes
  const dir = mkdtempSync(join(tmpdir(), 'rezevo-backup-e2e-'));

  async function openPanel(page = office.page) {
    await page.keyboard.press('5');
    await page.locator('#settab-data').click();
    await page.locator('#bk-h').waitFor();
  }
  const line = (id) => office.page.locator(`#${id}`).innerText();
  async function checkFile(buffer, passphrase, name = 'OrvellaOnline.rwBackup') {
    await office.page.locator('#bkfile').setInputFiles({ name, mimeType: 'text/plain', buffer });
    await office.page.locator('#bkrpp').fill(passphrase);
    await office.page.locator('[data-act=bkcheck]').click();
    await until('the check to end', async () => !(await line('bkrmsg')).startsWith('Checking'));
  }

  before(async () => {
    server = await startServer();
    demo = await seedDemo(server, { company: 'Backup Rounds', customers: 20, staff: 1 });
    browser = await launchDevices(2);
    [office, other] = browser.devices;
    for (const device of [office, other]) {
      await device.page.goto(server.url);
      await device.page.locator('#loginform').waitFor();
      await signIn(device.page, demo.admin);
      await device.page.locator('#bar').waitFor({ state: 'visible' });
      await settle(device.page);
    }
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('the download is saved as the server answered it, byte for byte', async () => {
    const page = office.page;
    await openPanel();
    assert.deepEqual(await seriousViolations(page, '#setbackup'), []);
    // Settings is not offered at phone width: the panel is pictured at the desktop size only.
    if (SHOTS) await page.locator('#setbackup').screenshot({ path: `${SHOTS}/backup-panel-desktop.png` });
    for (const [first, second, message] of [
      ['garden ladd', 'garden ladd', 'The passphrase must be at least 12 characters. A few words in a row is fine.'],
      [PASSPHRASE, `${PASSPHRASE}x`, 'The two passphrases are different.'],
    ]) {
      await page.locator('#bkpp').fill(first);
      await page.locator('#bkpp2').fill(second);
      await page.locator('[data-act=bkdownload]').click();
      assert.equal(await line('bkmsg'), message);
    }
    await page.locator('#bkpp2').fill(PASSPHRASE);
    const answer = page.waitForResponse((r) => r.url().endsWith('/company/backup/download'));
    const download = page.waitForEvent('download');
    await page.locator('[data-act=bkdownload]').click();
    const [res, file] = await Promise.all([answer, download]);
    assert.match(file.suggestedFilename(), /^OrvellaOnline\d{6}\.rwBackup$/);
    saved = readFileSync(await file.path());
    assert.ok(saved.equals(await res.body()), 'the saved file is the server\'s answer');
    assert.match(saved.toString('utf8'), /^ORVELLA-REZEVO-BACKUP\r?\n/);
    await until('the saved message', async () => (await line('bkmsg')) === 'Backup saved. Keep the file and the passphrase safe, in different places.');
    assert.deepEqual([await page.locator('#bkpp').inputValue(), await page.locator('#bkpp2').inputValue()], ['', '']);
  });

  test('checks and restores refuse with their sentences, and nothing changes', async () => {
    const page = office.page;
    await openPanel();
    const stranger = await backupOf(server, await adminCompany(server, 'Stranger'), PASSPHRASE);
    await page.locator('[data-act=bkcheck]').click();
    assert.equal(await line('bkrmsg'), 'Choose the backup file first.');
    await page.locator('#bkfile').setInputFiles({ name: 'x.rwBackup', mimeType: 'text/plain', buffer: saved });
    assert.equal(await page.locator('#bkfname').innerText(), 'x.rwBackup');
    await page.locator('#bkrpp').fill('');
    await page.locator('[data-act=bkcheck]').click();
    assert.equal(await line('bkrmsg'), "Enter the file's passphrase.");
    for (const [name, buffer, passphrase, message] of [
      ['a wrong passphrase', saved, 'garden ladder copper rivet', 'This is not an Orvella! Rezevo backup file, or it is damaged.'],
      ['not a backup', Buffer.from('hello\n'), PASSPHRASE, 'This is not an Orvella! Rezevo backup file.'],
      ['another company\'s file', Buffer.from(stranger), PASSPHRASE, 'This backup belongs to a different company, so it cannot be restored here.'],
    ]) {
      await checkFile(buffer, passphrase);
      assert.equal(await line('bkrmsg'), message, name);
      assert.equal(await page.locator('[data-act=bkrestore]').count(), 0, `${name}: no "Restore now"`);
      assert.equal(await page.locator('#bkrmsg.bad').count(), 1, `${name}: shown as a failure`);
    }

    await checkFile(saved, PASSPHRASE);
    await page.locator('#bkconfirm').fill('backup rounds');
    await page.locator('[data-act=bkrestore]').click();
    assert.equal(await line('bkrmsg'), 'The name does not match. Type the company name exactly as shown at the top of the page.');

    // A change this device has not sent yet stops the restore before anything happens.
    await office.context.setOffline(true);
    await page.evaluate(() => BL.upsert('customer', BL.uuid(), { name: 'Queued Quentin' }));
    await page.locator('#bkconfirm').fill(' Backup Rounds ');
    await page.locator('[data-act=bkrestore]').click();
    assert.equal(await line('bkrmsg'), 'Send your waiting changes first: this device has changes the server has not received yet.');
    assert.equal(await page.locator('#bkcover').count(), 0);
    await office.context.setOffline(false);
    await settle(page);
  });

  test('a restore saves a safety copy, rides out lost signal, reloads this device and resets the other, dropping its offline change', async () => {
    const page = office.page;
    // The company changes after the backup: a customer added, one renamed.
    const before = await customerNames(page);
    await page.evaluate(() => {
      const first = BL.list('customer').sort((a, b) => a.data.name.localeCompare(b.data.name))[0];
      BL.upsert('customer', first.uuid, { name: 'Renamed After Backup' });
      BL.upsert('customer', BL.uuid(), { name: 'Added After Backup' });
    });
    await settle(page);
    await settle(other.page);
    assert.ok((await customerNames(other.page)).includes('Added After Backup'));
    const restored = before.filter((n) => n !== 'Queued Quentin');
    assert.notDeepEqual(await customerNames(page), before);

    // The other device loses signal and renames a customer the backup holds: the change waits.
    await other.context.setOffline(true);
    await other.page.evaluate((name) => {
      const customer = BL.list('customer').find((c) => c.data.name === name);
      BL.upsert('customer', customer.uuid, { name: 'Renamed Offline' });
    }, restored.at(-1));
    await until('the change to wait', () => other.page.evaluate(() => BL.pending() === 1));

    await openPanel();
    await checkFile(saved, PASSPHRASE);
    const confirmText = await page.locator('.bkwarn').innerText();
    assert.match(confirmText, /^Backup Rounds, backed up \d\d\/\d\d\/\d{4}, \d\d:\d\d:\d\d: [\d,]+ records, \d+ people\./);
    assert.match(confirmText, /people removed since stay removed, and nobody's password changes/);
    assert.deepEqual(await seriousViolations(page, '#setbackup'), []);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/backup-confirm-desktop.png`, fullPage: true });

    // A redraw (a sync arriving) keeps what was typed and chosen.
    await page.locator('#bkconfirm').fill('Backup Rounds');
    await page.evaluate(() => render(true));
    assert.equal(await page.locator('#bkconfirm').inputValue(), 'Backup Rounds');
    assert.equal(await page.locator('#bkrpp').inputValue(), PASSPHRASE);
    assert.equal(await page.locator('#bkfname').innerText(), 'OrvellaOnline.rwBackup');

    const safety = page.waitForEvent('download');
    await page.locator('[data-act=bkrestore]').click();
    assert.match((await safety).suggestedFilename(), /^OrvellaOnline\d{6}-before-restore\.rwBackup$/);
    const cover = page.locator('#bkcover');
    await cover.getByRole('button', { name: 'It is saved, go on' }).waitFor();
    assert.equal(await page.locator('#bkstep').innerText(), 'Step 1 of 5: Saving a safety copy of the current data');
    assert.match(await page.locator('#bkelapsed').innerText(), /^Elapsed 0:\d\d$/);
    assert.equal(await page.evaluate(() => BL.S.held), true, 'no sync while the cover is up');
    assert.deepEqual(await seriousViolations(page, '#bkcover'), []);
    await shoot(page, 'backup-cover');

    // The other device's pulls from now on: whether each started again.
    const pulls = [];
    other.page.on('response', (r) => r.url().includes('/sync/pull') && r.json().then((a) => pulls.push(a.reset), () => {}));
    // The first three questions about the job find no signal; the wait goes on.
    let lost = 0;
    await page.route('**/company/backup/restore/*', (route) => (lost++ < 3 ? route.abort('internetdisconnected') : route.continue()));
    await page.evaluate(() => (globalThis.beforeRestore = true));
    await cover.getByRole('button', { name: 'It is saved, go on' }).click();
    await until('the page to reload', () => page.evaluate(() => !globalThis.beforeRestore).catch(() => false), { timeout: 60000 });
    assert.ok(lost > 3, 'the job was asked about again after the lost signal');
    await page.unroute('**/company/backup/restore/*');
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
    assert.deepEqual(await customerNames(page), restored, 'this device shows the restored company');

    // The other device comes back: its change made on the old data is not sent, it says so,
    // and its next pull starts again from the restored data.
    await other.context.setOffline(false);
    const dropped = other.page.locator('#banners .banner', { hasText: 'was not sent' });
    await dropped.waitFor();
    assert.equal(await dropped.locator('.msg').innerText(),
      '1 change waiting on this device was not sent: the company was restored from a backup, so this device now shows the restored data.');
    assert.deepEqual(await seriousViolations(other.page, '#banners'), []);
    await shoot(other.page, 'backup-dropped-changes');
    await settle(other.page);
    assert.ok(pulls.includes(true), 'a pull since the restore started again');
    assert.deepEqual(await customerNames(other.page), restored);
    await settle(page);
    assert.deepEqual(await customerNames(page), restored, 'the change made offline never reached the server');

    // What it does from now on reaches the server; the banner goes once read.
    await other.page.evaluate(() => BL.upsert('customer', BL.uuid(), { name: 'Added After Restore' }));
    await settle(other.page);
    await settle(page);
    assert.ok((await customerNames(page)).includes('Added After Restore'));
    await dropped.getByRole('button', { name: 'OK' }).click();
    assert.equal(await dropped.count(), 0);
    assert.deepEqual([...office.errors, ...other.errors], []);
  });

  test('an empty company imports the standalone edition\'s file, with the counts shown first', async () => {
    const page = other.page;
    const good = join(dir, 'standalone.sqlite');
    execFileSync('sqlite3', [good], { input: STANDALONE });
    const newcomer = await adminCompany(server, 'Newcomer');
    await page.evaluate(() => BL.logout());
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, newcomer);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);

    await page.getByRole('button', { name: 'Import a backup from the standalone Orvella!' }).click();
    const dialog = page.getByRole('dialog');
    const importButton = dialog.getByRole('button', { name: 'Import', exact: true });
    const message = () => page.locator('#saMsg').innerText();
    const check = async () => {
      await dialog.getByRole('button', { name: 'Check the file' }).click();
      await until('the check to end', async () => (await message()) !== 'Checking...');
    };
    assert.equal(await importButton.isDisabled(), true);
    await check();
    assert.equal(await message(), 'Choose a file first.');

    await page.locator('#saFile').setInputFiles(good);
    await check();
    assert.equal(await message(), 'This file holds 3 customers and 3 jobs (2 areas). Importing replaces your starting settings with the file\'s. Nothing is changed until you press Import.');
    assert.equal(await importButton.isDisabled(), false);
    assert.deepEqual(await seriousViolations(page, '#modalhost'), []);
    await shoot(page, 'backup-import');

    // Another file forgets the check.
    await page.locator('#saFile').setInputFiles({ name: 'notes.db', mimeType: 'application/octet-stream', buffer: Buffer.from('not a database') });
    assert.equal(await importButton.isDisabled(), true);
    await check();
    assert.equal(await message(), 'This is not an Orvella! Rezevo backup file.');
    assert.equal(await importButton.isDisabled(), true);

    await page.locator('#saFile').setInputFiles(good);
    await check();
    await page.evaluate(() => (globalThis.beforeImport = true));
    await importButton.click();
    await until('the import to finish', async () => /^Imported \d+ records\. Reloading\.\.\.$/.test(await message().catch(() => '')) ||
      page.evaluate(() => !globalThis.beforeImport).catch(() => false), { timeout: 60000 });
    await until('the page to reload', () => page.evaluate(() => !globalThis.beforeImport).catch(() => false), { timeout: 60000 });
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page);
    assert.deepEqual(await customerNames(page), ['Ann Jones', 'Bob Smith', 'Cy Łukasz']);
  });
});
