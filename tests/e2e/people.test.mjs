// People and worksheet holders in real Chromium against the real server: the
// People screen, a worker's rights reaching the worker's device, the staff
// choice and the "Who works" dialog. The office's page and the worker's page
// share one browser on two origins (127.0.0.1 and localhost), so each keeps
// its own session; the server's copy is read back by a data layer in node.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';
import { settle } from './support/settle.mjs';
import { shoot } from './support/shots.mjs';
import { client, device, signIn as coreSignIn } from './data/support.mjs';

const skip = skipReason();

describe('People and worksheet holders', { skip }, () => {
  let server;
  let logins;
  let office; // the server's copy, read through a data layer in node
  let browser;
  let desk; // the admin's page
  let phone; // the worker's page
  let staff; // [amy, ben, cal]: the staff members as the server lists them
  let sheets; // { amyWs, benWs, calWs, spare }
  let jobs; // { paid, edited }

  const toastSays = (page, text) => until(`the toast “${text}”`, async () => (await page.locator('#toast').textContent()) === text);
  const rowOf = (page, name) => page.locator('#peopleRows tr', { has: page.locator('.c-name', { hasText: name }) });
  const usersOnServer = async () => office.users();
  const serverSheet = async (id) => {
    await office.sync();
    return office.worksheets().find((w) => w.uuid === id);
  };

  async function openPage(page, origin, login) {
    await page.goto(`${origin}/?poll=2`);
    await page.locator('#loginform').waitFor();
    await signIn(page, login);
    await page.locator('#bar').waitFor({ state: 'visible' });
  }

  before(async () => {
    server = await startServer();
    logins = await seedDemo(server, { company: 'People Rounds', customers: 12, staff: 3 });
    office = await officeCore(server, logins.admin);
    const users = await office.users();
    staff = logins.workers.map((w) => users.find((u) => u.email === w.email));

    const cust = addCustomer(office, 'Dora Tester', '12');
    jobs = { paid: addJob(office, cust, { price_pence: 1500, frequency_weeks: 4 }) };
    sheets = {
      amyWs: office.newWorksheet('Amy’s round'),
      benWs: office.newWorksheet('Ben’s round'),
      calWs: office.newWorksheet('Cal’s round'),
    };
    office.addJobs(sheets.amyWs, [jobs.paid]);
    await send(office);
    await office.setHolders(sheets.amyWs, [staff[0].id]);
    await office.setHolders(sheets.benWs, [staff[1].id]);
    await office.setHolders(sheets.calWs, [staff[2].id]);

    browser = await launchBrowser();
    desk = browser.page;
    phone = await browser.context.newPage();
    phone.on('pageerror', (e) => browser.errors.push(e.message));
    await openPage(desk, server.url, logins.admin);
    await openPage(phone, server.url.replace('127.0.0.1', 'localhost'), logins.workers[0]);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('the People screen: the form checks before sending, typing survives redraws, and the admin cannot lock themselves out', async () => {
    await desk.locator('[data-view=users]').first().click();
    await desk.getByRole('heading', { name: 'People' }).waitFor();
    await until('the rows', async () => (await desk.locator('#peopleRows tr[data-perms]').count()) === 4);
    const self = desk.locator('#peopleRows tr', { has: desk.locator('.c-name .chip', { hasText: 'you' }) });
    assert.equal(await self.locator('select.role').isDisabled(), true, 'the admin’s own level is locked');
    assert.match(await self.locator('select.role').getAttribute('title'), /cannot change your own level/);
    assert.equal(await self.locator('[data-act=active]').isDisabled(), true, 'the admin cannot remove themselves');
    assert.equal(await self.locator('.c-perms').textContent(), 'everything');

    const amy = rowOf(desk, staff[0].name);
    assert.equal(await amy.locator('input.perm[data-perm=record_payments]').isChecked(), true, 'no record: may record payments');
    assert.equal(await amy.locator('input.perm[data-perm=edit_customers]').isChecked(), false, 'no record: may not correct details');

    // Nothing is sent while a field fails its check.
    const sent = [];
    const watch = (r) => r.url().endsWith('/users') && r.method() === 'POST' && sent.push(r.url());
    desk.on('request', watch);
    await desk.locator('#nuName').fill('Sam Newman');
    await desk.locator('#nuEmail').fill('sam.newman@example.com');
    await desk.locator('#nuPass').fill('123456789');
    await desk.locator('#adduser button[type=submit]').click();
    assert.equal(await desk.locator('#nuErr').textContent(), 'The temporary password needs at least 10 characters.');
    assert.equal(await desk.evaluate(() => document.activeElement.id), 'nuPass');
    await desk.locator('#nuEmail').fill('sam.newman@example');
    await desk.locator('#nuPass').fill('1234567890');
    await desk.locator('#adduser button[type=submit]').click();
    assert.equal(await desk.locator('#nuErr').textContent(), 'Enter a valid email address.');
    assert.deepEqual(sent, []);

    // What is typed survives a sync that redraws the rows.
    await desk.evaluate(() => render(true));
    await desk.evaluate(() => BL.sync());
    assert.equal(await desk.locator('#nuName').inputValue(), 'Sam Newman');
    assert.equal(await desk.locator('#nuEmail').inputValue(), 'sam.newman@example');

    assert.deepEqual(await seriousViolations(desk, '.people'), []);
    await shoot(desk, 'people-screen');

    await desk.locator('#nuEmail').fill('sam.newman@example.com');
    await desk.locator('#adduser button[type=submit]').click();
    await toastSays(desk, 'Added Sam Newman');
    desk.off('request', watch);
    assert.equal(sent.length, 1);
    assert.equal(await desk.locator('#nuName').inputValue(), '', 'the form is emptied');
    await rowOf(desk, 'Sam Newman').waitFor();
    const sam = (await usersOnServer()).find((u) => u.email === 'sam.newman@example.com');
    assert.deepEqual([sam.name, sam.role, sam.active], ['Sam Newman', 'worker', true]);

    // Another device's permission change redraws the rows, and the form keeps what is typed.
    await desk.locator('#nuName').fill('Half typed');
    office.upsert('worker_perm', staff[1].id, { user: staff[1].id, record_payments: true, edit_customers: true });
    await send(office);
    const benEdits = rowOf(desk, staff[1].name).locator('input.perm[data-perm=edit_customers]');
    await until('the other device’s change', () => benEdits.isChecked(), { timeout: 30000 });
    assert.equal(await desk.locator('#nuName').inputValue(), 'Half typed');
    await desk.locator('#nuName').fill('');

    // The lock is the page's; were it bypassed, the server still keeps its last admin.
    await self.locator('select.role').evaluate((s) => s.removeAttribute('disabled'));
    await self.locator('select.role').selectOption('worker');
    await toastSays(desk, 'a company must keep at least one admin');
    await until('the list to reload', async () => (await self.locator('select.role').inputValue()) === 'admin');
    const admins = (await usersOnServer()).filter((u) => u.role === 'admin' && u.active);
    assert.equal(admins.length, 1);
  });

  test('a removed worker’s open session is refused at its next request; Restore lets them in again', async () => {
    const amy = rowOf(desk, staff[0].name);
    await amy.locator('[data-act=active]').click();
    await toastSays(desk, 'Removed');
    await until('the Removed chip', async () => (await amy.locator('.chip.removed').count()) === 1);
    assert.equal(await amy.locator('[data-act=active]').textContent(), 'Restore');
    assert.equal((await usersOnServer()).find((u) => u.id === staff[0].id).active, false);

    await phone.evaluate(() => BL.sync()).catch(() => {});
    await phone.locator('#loginform').waitFor({ timeout: 20000 });
    assert.match(await phone.locator('#main').textContent(), /You have been signed out/);
    await signIn(phone, logins.workers[0]);
    await until('the refusal', async () => (await phone.locator('.loginerr').textContent()).trim() !== '');
    assert.equal(await phone.locator('#bar').isVisible(), false);

    await amy.locator('[data-act=active]').click();
    await toastSays(desk, 'Restored');
    assert.equal((await usersOnServer()).find((u) => u.id === staff[0].id).active, true);
    await signIn(phone, logins.workers[0]);
    await phone.locator('#bar').waitFor({ state: 'visible' });
  });

  test('“Record payments” unticked offline reaches the server on reconnect; the worker’s Payment goes and a direct payment is refused', async () => {
    const tab = phone.locator('[data-act=sheet]', { hasText: 'Amy’s round' });
    await tab.waitFor({ timeout: 30000 });
    await tab.click();
    const payment = phone.locator(`tr.wr[data-job="${jobs.paid}"] [data-act=wpay]`);
    await payment.waitFor();

    const amy = rowOf(desk, staff[0].name);
    await browser.context.setOffline(true);
    await amy.locator('input.perm[data-perm=record_payments]').uncheck();
    await toastSays(desk, 'Saved');
    assert.equal(await desk.evaluate(() => document.activeElement?.dataset.perm), 'record_payments', 'the redrawn box keeps the focus');
    assert.equal(await desk.evaluate(() => BL.pending()), 1, 'queued while offline');
    await office.sync();
    assert.equal(office.get('worker_perm', staff[0].id), null, 'nothing reached the server yet');
    await browser.context.setOffline(false);

    await until('the permission on the server', async () => {
      await office.sync();
      return office.get('worker_perm', staff[0].id);
    });
    const perm = office.get('worker_perm', staff[0].id).data;
    assert.deepEqual([perm.user, perm.record_payments, perm.edit_customers], [staff[0].id, false, false]);
    assert.equal(await amy.locator('input.perm[data-perm=record_payments]').isChecked(), false);

    await until('the Payment button to go', async () => (await payment.count()) === 0, { timeout: 30000 });

    const worker = client(server.url, device());
    await coreSignIn(worker, logins.workers[0]);
    await worker.core.sync();
    worker.core.pay(office.get('job', jobs.paid).data.customer, jobs.paid, 500, 'pm-cash', daysFromToday(0));
    await worker.core.sync();
    const refused = worker.core.rejected();
    assert.equal(refused.length, 1, 'the payment is refused');
    assert.match(refused[0].message, /staff can tick off or skip jobs, nothing else/);
    await office.sync();
    assert.equal(office.eventsAll(jobs.paid).filter((e) => e.data.kind === 'payment').length, 0);
  });

  test('“Correct customer details” ticked: only that box is sent, and the worker’s Edit saves a phone number', async () => {
    const amy = rowOf(desk, staff[0].name);
    const pushed = desk.waitForRequest((r) => r.url().endsWith('/sync/push') && (r.postData() ?? '').includes('worker_perm'));
    await amy.locator('input.perm[data-perm=edit_customers]').check();
    await toastSays(desk, 'Saved');
    const changes = JSON.parse((await pushed).postData()).ops.filter((c) => c.entity === 'worker_perm');
    assert.deepEqual(changes.map((c) => c.patch), [{ edit_customers: true }], 'only the box that changed');
    await settle(desk);
    await office.sync();
    const perm = office.get('worker_perm', staff[0].id).data;
    assert.deepEqual([perm.record_payments, perm.edit_customers], [false, true], 'the earlier change is kept');

    await phone.locator('[data-act=sheet]', { hasText: 'Amy’s round' }).click();
    const edit = phone.locator(`tr.wr[data-job="${jobs.paid}"] [data-act=wedit]`);
    await edit.waitFor({ timeout: 30000 });
    await edit.click();
    await phone.locator('#mtitle', { hasText: 'Correct customer details' }).waitFor();
    assert.deepEqual(await seriousViolations(phone, '.modal'), []);
    await phone.locator('#f_phone').fill('01334 555123');
    await phone.locator('.modal').getByRole('button', { name: 'Save' }).click();
    await toastSays(phone, 'Saved');
    await settle(phone);
    assert.deepEqual(await phone.evaluate(() => BL.rejected()), []);
    await office.sync();
    const cust = office.get('job', jobs.paid).data.customer;
    const phones = office.list('contact').filter((c) => c.data.customer === cust).map((c) => c.data.phone);
    assert.deepEqual(phones, ['01334 555123']);
  });

  test('a colleague’s tick is named once the worksheet’s people arrive, asked once however often the screen redraws', async () => {
    const boss = (await usersOnServer()).find((u) => u.role === 'admin');
    await phone.evaluate((id) => delete BL.S.names[id], boss.id); // as on a device that never heard the name
    const asked = [];
    const watch = (r) => r.url().endsWith(`/worksheets/${sheets.amyWs}/people`) && asked.push(r.url());
    phone.on('request', watch);
    office.tick(sheets.amyWs, jobs.paid, 'complete');
    await send(office);
    const tick = phone.locator(`tr.wr[data-job="${jobs.paid}"] .tickbtn.on`);
    await until('the tick to be named', async () => (await tick.count()) === 1 && (await tick.getAttribute('title')) === `Ticked by ${boss.name}`, { timeout: 30000 });
    for (let i = 0; i < 3; i += 1) await phone.evaluate(() => render(true));
    await settle(phone);
    phone.off('request', watch);
    assert.equal(asked.length, 1);
  });

  test('two ticked worksheets with different holders show “Different staff”; choosing a worker gives both in turn and the worker receives them', async () => {
    await desk.locator('[data-view=work]').first().click();
    await desk.locator('#wsFilter').selectOption('all');
    const pick = (id) => desk.locator(`input.schedpick[data-ws="${id}"]`);
    await pick(sheets.benWs).waitFor();
    await desk.locator(`[data-act=sheet][data-ws="${sheets.benWs}"]`).click();
    const choice = desk.locator('#wkAssign');
    await until('the staff choice to show Ben', async () => (await choice.locator('option:checked').textContent()) === staff[1].name);
    assert.equal(await desk.locator('.assign label').textContent(), 'Staff member for this worksheet');
    assert.equal(await desk.locator('[data-act=people]').textContent(), 'People (1)');

    await pick(sheets.benWs).check();
    await pick(sheets.calWs).check();
    await until('the caption for two', async () => (await desk.locator('.assign label').textContent()) === 'Staff member for the 2 ticked worksheets');
    assert.equal(await choice.locator('option:checked').textContent(), 'Different staff');
    assert.equal(await choice.getAttribute('aria-label'), 'Staff member for 2 ticked worksheets');
    assert.equal(await desk.locator('[data-act=people]').count(), 0, 'no People button for several');
    assert.deepEqual(await seriousViolations(desk, '.filterbar'), []);
    await shoot(desk, 'staff-choice', { show: '.assign' });

    // Each request starts only once the one before has been answered.
    const steps = [];
    const isHolders = (r) => r.method() === 'PUT' && /\/worksheets\/[^/]+\/users$/.test(r.url());
    const started = (r) => isHolders(r) && steps.push(`ask ${r.url().split('/').at(-2)}`);
    const answered = (r) => isHolders(r) && steps.push(`answer ${r.url().split('/').at(-2)}`);
    desk.on('request', started);
    desk.on('requestfinished', answered);
    await choice.selectOption({ label: staff[0].name });
    await toastSays(desk, `2 worksheets assigned to ${staff[0].name}`);
    desk.off('request', started);
    desk.off('requestfinished', answered);
    const [first, second] = [sheets.benWs, sheets.calWs].sort((a, b) => (steps.indexOf(`ask ${a}`) < steps.indexOf(`ask ${b}`) ? -1 : 1));
    assert.deepEqual(steps, [`ask ${first}`, `answer ${first}`, `ask ${second}`, `answer ${second}`]);

    for (const id of [sheets.benWs, sheets.calWs]) assert.deepEqual((await serverSheet(id)).holders, [staff[0].id]);
    for (const name of ['Ben’s round', 'Cal’s round']) {
      await phone.locator('[data-act=sheet]', { hasText: name }).waitFor({ timeout: 30000 });
    }
    await until('the choice to agree', async () => (await choice.locator('option:checked').textContent()) === staff[0].name);
  });

  test('a partial failure says how many worksheets were already given', async () => {
    // another device deletes the second target while this page has not heard yet
    const listed = await desk.evaluate(() => visibleSheets().map((w) => w.uuid));
    const targets = [sheets.amyWs, sheets.benWs].sort((a, b) => listed.indexOf(a) - listed.indexOf(b));
    for (const id of [sheets.benWs, sheets.calWs]) await desk.locator(`input.schedpick[data-ws="${id}"]`).uncheck();
    for (const id of targets) await desk.locator(`input.schedpick[data-ws="${id}"]`).check();
    await desk.route('**/sync/**', (r) => r.abort('internetdisconnected'));
    office.deleteWorksheet(targets[1]);
    await send(office);
    await desk.locator('#wkAssign').selectOption('none');
    await toastSays(desk, 'no such worksheet 1 worksheet was already changed; the rest were not.');
    await desk.unroute('**/sync/**');
    assert.deepEqual((await serverSheet(targets[0])).holders, [], 'the first stays changed');
    assert.equal(await serverSheet(targets[1]), undefined);
  });

  test('“Who works”: a removed holder is shown as removed, and saving takes the worksheet from them', async () => {
    const cal = staff[2];
    await office.setHolders(sheets.calWs, [staff[0].id, cal.id]);
    await office.patchUser(cal.id, { active: false });
    await settle(desk);
    const ticked = await desk.$$eval('input.schedpick:checked', (boxes) => boxes.map((b) => b.dataset.ws));
    // the worksheet the last test deleted may leave with the first redraw
    for (const id of ticked) {
      const box = desk.locator(`input.schedpick[data-ws="${id}"]`);
      if (await box.count()) await box.uncheck();
    }
    await desk.locator(`[data-act=sheet][data-ws="${sheets.calWs}"]`).click();
    const people = desk.locator('[data-act=people]');
    await until('the People button to count two', async () => (await people.textContent()) === 'People (2)');
    await people.click();
    const dialog = desk.locator('.modal');
    await desk.locator('#mtitle', { hasText: 'Who works Cal’s round' }).waitFor();
    const line = (name) => dialog.locator('label.holder', { hasText: name });
    assert.equal(await line(staff[0].name).locator('input').isChecked(), true);
    assert.equal(await line(cal.name).locator('input').isChecked(), false, 'a removed holder is not kept');
    assert.equal(await line(cal.name).locator('input').isDisabled(), true);
    assert.match(await line(cal.name).textContent(), /Removed.*Saving takes this worksheet from them\./s);
    assert.match(await line('Sam Newman').textContent(), /Staff/);
    assert.deepEqual(await seriousViolations(desk, '.modal'), []);
    await shoot(desk, 'who-works-dialog');

    await line('Sam Newman').locator('input').check();
    await dialog.getByRole('button', { name: 'Save' }).click();
    await toastSays(desk, 'Saved');
    const sam = (await usersOnServer()).find((u) => u.name === 'Sam Newman');
    assert.deepEqual([...(await serverSheet(sheets.calWs)).holders].sort(), [staff[0].id, sam.id].sort());
    assert.deepEqual(browser.errors, []);
  });
});
