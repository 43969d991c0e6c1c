// The customer drawer and history editing in a real browser against the real
// server: opened from the Areas screen and the Schedule, payments recorded
// with and without signal, corrections and deletions read back from the
// server, Undo, the next-due knock-on of a carried-over visit (done by the
// server in the same request), and the job History window.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { shoot } from './support/shots.mjs';
import { addCustomer, addJob, daysFromToday, officeCore, send } from './support/rounds.mjs';

const skip = skipReason();
const AREA = 'Harbour Walk';

// dd/mm/yyyy, as English (UK) writes a date
const uk = (iso) => iso.split('-').reverse().join('/');

describe('the customer drawer and history editing', { skip }, () => {
  let server;
  let browser;
  let page;
  let office;
  const ids = {};
  const historyBodies = [];
  const pushedJobs = []; // job changes the page sent through the outbox

  before(async () => {
    server = await startServer();
    const logins = await seedDemo(server, { company: 'Drawer Rounds', customers: 12, staff: 0 });
    office = await officeCore(server, logins.admin);
    const area = office.uuid();
    office.upsert('round', area, { name: AREA });
    const job = (cu, n, fields) => addJob(office, cu, { round: area, round_order: n, price_pence: 1500, frequency_weeks: 4, ...fields });
    const visit = (cu, jobId, date, pence = 1500) =>
      office.upsert('ledger_entry', office.uuid(), { customer: cu, job: jobId, entry_date: date, kind: 'charge', amount_pence: pence, details: '' });

    // two carried-over visits four weeks apart; due again four weeks after the latest
    ids.dora = addCustomer(office, 'Dora Drawer', '1');
    office.upsert('contact', office.uuid(), { customer: ids.dora, phone: '01334 123 456', email: 'dora@example.com', is_primary: true });
    ids.doraJob = job(ids.dora, 1, { next_due: daysFromToday(0) });
    visit(ids.dora, ids.doraJob, daysFromToday(-56));
    ids.latest = office.uuid();
    office.upsert('ledger_entry', ids.latest, { customer: ids.dora, job: ids.doraJob, entry_date: daysFromToday(-28), kind: 'charge', amount_pence: 1500, details: '' });

    ids.paul = addCustomer(office, 'Paul Payer', '2');
    ids.paulJob = job(ids.paul, 2, { next_due: daysFromToday(7) });
    visit(ids.paul, ids.paulJob, daysFromToday(-14), 2000);

    ids.gina = addCustomer(office, 'Gina Gone', '4');
    ids.ginaJob = job(ids.gina, 4, { next_due: daysFromToday(5) });
    visit(ids.gina, ids.ginaJob, daysFromToday(-21));

    // £96.50 of visits on the job and £14.50 paid for the customer but for no job
    ids.una = addCustomer(office, 'Una Unattached', '6');
    ids.unaJob = job(ids.una, 5, { next_due: daysFromToday(14) });
    visit(ids.una, ids.unaJob, daysFromToday(-35), 5000);
    visit(ids.una, ids.unaJob, daysFromToday(-7), 4650);
    office.pay(ids.una, null, 1450, 'pm-cash', daysFromToday(-6));
    ids.unaSheet = office.newWorksheet('Una sheet');
    office.addJobs(ids.unaSheet, [ids.unaJob]);

    ids.lena = addCustomer(office, 'Lena Long', '3');
    ids.lenaJob = job(ids.lena, 3, { next_due: daysFromToday(3) });
    for (let i = 1; i <= 30; i += 1) visit(ids.lena, ids.lenaJob, daysFromToday(-7 * i), 1200);
    await send(office);

    browser = await launchBrowser();
    page = browser.page;
    page.on('request', (r) => {
      if (r.url().endsWith('/history/update')) historyBodies.push(r.postDataJSON());
      if (r.url().endsWith('/sync/push')) pushedJobs.push(...(r.postDataJSON().ops ?? []).filter((op) => op.entity === 'job'));
    });
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, logins.admin);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the balances', () => page.evaluate((id) => BL.S.ledger != null && BL.get('customer', id) != null, ids.lena));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const drawer = () => page.locator('#drawer');
  const box = () => page.locator('.paypop.histpop');
  const row = (text) => drawer().locator('.hrow', { hasText: text });
  const toastSays = (text) => until(`the toast "${text}"`, async () => (await page.locator('#toast').textContent()).startsWith(text));
  const synced = () => until('the changes to be sent', () => page.evaluate(() => BL.pending() === 0 && !BL.S.syncing));
  const serverEvent = async (id) => {
    await office.sync();
    return office.get('event', id)?.data;
  };

  // As a person would: the Areas screen, the area, the customer's "Maintain".
  async function openCustomer(name) {
    if (await drawer().isVisible()) {
      await page.keyboard.press('Escape');
      await drawer().waitFor({ state: 'hidden' });
    }
    await page.locator('[data-view=rounds]').first().click();
    const picker = page.locator('#roundPicker');
    await picker.waitFor();
    const value = await picker.locator('option', { hasText: AREA }).getAttribute('value');
    if ((await picker.inputValue()) !== value) await picker.selectOption(value);
    await page.locator('#rdBox tr', { hasText: name }).getByRole('button', { name: 'Maintain' }).click();
    await drawer().waitFor();
    await until('the carried-over history', async () => (await drawer().locator('.dhist').textContent()).includes('Loading…') === false);
  }

  test('the drawer shows the balance, contact links, the history from the server and the jobs', async () => {
    await openCustomer('Dora Drawer');
    assert.equal(await drawer().locator('h2').textContent(), 'Dora Drawer');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'dname', 'the focus moves into the drawer');
    assert.equal(await drawer().locator('.daddr').textContent(), '1 Mill Lane, Cupar · KY15 4AA');
    assert.deepEqual(await drawer().locator('.balbox').evaluate((el) => [el.className, el.innerText.replace(/\s+/g, ' ')]), ['balbox owes', 'OWES £30.00']);
    assert.equal(await drawer().getByRole('link', { name: '01334 123 456' }).getAttribute('href'), 'tel:01334123456');
    assert.equal(await drawer().getByRole('link', { name: 'dora@example.com' }).getAttribute('href'), 'mailto:dora@example.com');
    assert.equal(await drawer().locator('.hsum').textContent(), '2 visits · 0 payments · £0.00 received');
    const lines = await drawer().locator('.hrow').allInnerTexts();
    assert.deepEqual(lines.map((l) => l.replace(/\s+/g, ' ').trim()), [
      `${uk(daysFromToday(-28))} · Done £15.00`,
      `${uk(daysFromToday(-56))} · Done £15.00`,
    ]);
    assert.equal(await drawer().locator('.hmain.editable').count(), 2, 'carried-over visits can be edited');
    assert.equal(await drawer().locator('[data-act=voidev]').count(), 0, 'no ✕ on visits');
    const job = drawer().locator('.cjob');
    assert.match(await job.innerText(), new RegExp(`Last: ${uk(daysFromToday(-28))}[\\s\\S]*Next: ${uk(daysFromToday(0))}`));
    assert.match(await drawer().locator('.dsec', { hasText: 'Jobs' }).textContent(), /^Jobs · 1$/i);
    assert.deepEqual(await seriousViolations(page, '#drawer'), []);
    await shoot(page, 'drawer');

    await page.locator('#dscrim').click({ position: { x: 20, y: 400 } });
    await drawer().waitFor({ state: 'hidden' });
    assert.equal(await page.evaluate(() => UI.drawer), null);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.act, document.activeElement.dataset.cu]), ['opencust', ids.dora],
      'the focus goes back to the button that opened it');
  });

  test('a payment recorded with no signal shows at once as sending with a ✕, and can be edited once sent', async () => {
    await openCustomer('Paul Payer');
    await page.context().setOffline(true);
    await drawer().getByRole('button', { name: 'Record payment' }).click();
    await page.locator('.paypop #payAmt').waitFor();
    assert.equal(await page.locator('#payAmt').inputValue(), '20.00');
    await page.locator('#payMethod').selectOption('pm-cash');
    await page.keyboard.press('Enter');
    await toastSays('Payment recorded: £20.00');

    const pay = row('Payment · Cash');
    await pay.waitFor();
    assert.match(await pay.innerText(), /sending…/);
    assert.equal(await pay.locator('.editable').count(), 0, 'nothing on the server to change yet');
    assert.equal(await pay.locator('[data-act=voidev]').count(), 1, 'but it can be removed');
    assert.match(await drawer().locator('.balbox').innerText(), /Settled\s*£0\.00/i, 'the balance moved at once');

    await page.context().setOffline(false);
    await page.evaluate(() => BL.sync());
    await until('the payment to be sent and editable', async () => (await pay.locator('.editable').count()) === 1);
    assert.doesNotMatch(await pay.innerText(), /sending…/);
    ids.payment = await pay.locator('.editable').getAttribute('data-uuid');
    assert.equal((await serverEvent(ids.payment)).amount_pence, -2000);
  });

  test('changing the payment\'s amount, and Undo, go through the server', async () => {
    await row('Payment · Cash').locator('.editable').click();
    await box().waitFor();
    assert.equal(await box().locator('h2').textContent(), 'Edit payment');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'heDate');
    assert.equal(await page.locator('#heAmt').inputValue(), '20.00');
    assert.deepEqual(await seriousViolations(page, '.histpop'), []);
    await shoot(page, 'drawer-edit-box');

    await page.locator('#heAmt').fill('12.50');
    await page.keyboard.press('Enter');
    await toastSays('Payment updated');
    assert.equal(await box().count(), 0);
    assert.deepEqual(historyBodies.at(-1), { entity: 'event', uuid: ids.payment, amount_pence: 1250 });
    assert.equal((await serverEvent(ids.payment)).amount_pence, -1250);
    await until('the balance to follow', async () => /Owes\s*£7\.50/i.test(await drawer().locator('.balbox').innerText()));

    await page.locator('#toast').getByRole('button', { name: 'Undo' }).click();
    await toastSays('Change undone');
    assert.equal((await serverEvent(ids.payment)).amount_pence, -2000);
    await until('the drawer to show £20.00 again', async () => /−£20\.00/.test(await row('Payment · Cash').innerText()));
  });

  test('saving unchanged sends nothing; the method goes to "Not recorded" (null) and back', async () => {
    const sent = historyBodies.length;
    await row('Payment · Cash').locator('.editable').click();
    await box().getByRole('button', { name: 'Save' }).click();
    assert.equal(await box().count(), 0, 'the box closes');
    assert.equal(historyBodies.length, sent, 'nothing was sent');

    await row('Payment · Cash').locator('.editable').click();
    assert.deepEqual(await page.locator('#heMethod option').allTextContents(), ['Not recorded', 'Cash', 'Cheque', 'Bank transfer', 'GoCardless']);
    await page.locator('#heMethod').selectOption('');
    await box().getByRole('button', { name: 'Save' }).click();
    await toastSays('Payment updated');
    assert.deepEqual(historyBodies.at(-1), { entity: 'event', uuid: ids.payment, payment_method: null });
    assert.equal((await serverEvent(ids.payment)).payment_method ?? null, null);
    const plain = drawer().locator('.hrow', { has: page.locator(`[data-uuid="${ids.payment}"]`) });
    await until('the row to say no method', async () => /· Payment\s/.test(await plain.innerText()) && !(await plain.innerText()).includes('Cash'));

    await plain.locator('.editable').click();
    assert.equal(await page.locator('#heMethod').inputValue(), '');
    await page.locator('#heMethod').selectOption('pm-cheque');
    await box().getByRole('button', { name: 'Save' }).click();
    await toastSays('Payment updated');
    assert.equal((await serverEvent(ids.payment)).payment_method, 'pm-cheque');
    await row('Payment · Cheque').waitFor();
  });

  test('deleting the latest carried-over visit moves the job\'s next due; Undo restores both', async () => {
    await openCustomer('Dora Drawer');
    pushedJobs.length = 0;
    const latest = drawer().locator(`[data-uuid="${ids.latest}"]`);
    await latest.click();
    await box().getByRole('button', { name: 'Delete…' }).click();
    assert.equal(await box().locator('h2').textContent(), 'Delete this visit?');
    assert.equal(await box().locator('.heeffect').textContent(), 'This takes £15.00 off what this job owes.');
    assert.equal(await box().locator('.hebal').textContent(), 'This job: owes £30.00 → owes £15.00');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Keep it', 'the safe choice has the focus');
    await shoot(page, 'drawer-delete-question');
    await page.keyboard.press('Enter');
    assert.equal(await box().locator('h2').textContent(), 'Edit visit', 'Keep it goes back');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'heDate');

    await box().getByRole('button', { name: 'Delete…' }).click();
    await box().getByRole('button', { name: 'Delete', exact: true }).click();
    await toastSays(`Visit deleted — next due now ${uk(daysFromToday(-28))}`);
    await synced();
    await office.sync();
    assert.equal(office.get('job', ids.doraJob).data.next_due, daysFromToday(-28));
    let ledger = await office.oldLedger(ids.dora);
    assert.deepEqual(ledger.entries.map((e) => e.date), [daysFromToday(-56)]);
    await until('the drawer to show one visit', async () => (await drawer().locator('.hsum').textContent()).startsWith('1 visit ·'));

    await page.locator('#toast').getByRole('button', { name: 'Undo' }).click();
    await toastSays('Change undone');
    await synced();
    await office.sync();
    assert.equal(office.get('job', ids.doraJob).data.next_due, daysFromToday(0));
    ledger = await office.oldLedger(ids.dora);
    assert.deepEqual(ledger.entries.map((e) => e.date), [daysFromToday(-28), daysFromToday(-56)]);
    await until('the drawer to show both visits', async () => (await drawer().locator('.hsum').textContent()).startsWith('2 visits ·'));
    assert.deepEqual(pushedJobs, [], 'the server moved the date, not the page');
  });

  test('correcting the date of the latest carried-over visit moves the job\'s next due on the server in the same request; Undo restores both', async () => {
    await openCustomer('Dora Drawer');
    pushedJobs.length = 0;
    await drawer().locator(`[data-uuid="${ids.latest}"]`).click();
    await page.locator('#heDate').fill(daysFromToday(-21));
    await box().getByRole('button', { name: 'Save' }).click();
    await toastSays(`Visit updated — next due now ${uk(daysFromToday(7))}`);
    assert.deepEqual(historyBodies.at(-1), { entity: 'ledger_entry', uuid: ids.latest, date: daysFromToday(-21) });
    await office.sync();
    assert.equal(office.get('job', ids.doraJob).data.next_due, daysFromToday(7));
    let ledger = await office.oldLedger(ids.dora);
    assert.deepEqual(ledger.entries.map((e) => e.date), [daysFromToday(-21), daysFromToday(-56)]);
    await until('the drawer to show the new next due', () => page.evaluate((id) => BL.effectiveNext(id), ids.doraJob).then((d) => d === daysFromToday(7)));

    await page.locator('#toast').getByRole('button', { name: 'Undo' }).click();
    await toastSays('Change undone');
    await synced();
    await office.sync();
    assert.equal(office.get('job', ids.doraJob).data.next_due, daysFromToday(0));
    ledger = await office.oldLedger(ids.dora);
    assert.deepEqual(ledger.entries.map((e) => e.date), [daysFromToday(-28), daysFromToday(-56)]);
    await until('the page to hold the restored next due', () => page.evaluate((id) => BL.effectiveNext(id), ids.doraJob).then((d) => d === daysFromToday(0)));
    assert.deepEqual(pushedJobs, [], 'the page itself changed no job');
  });

  test('in a job\'s History window, Escape closes only the edit box', async () => {
    await drawer().locator('.cjob').getByRole('button', { name: 'History' }).click();
    const win = page.locator('.modal');
    await win.waitFor();
    assert.equal(await win.locator('h2').textContent(), 'History');
    assert.match(await win.locator('.jhabout').textContent(), /^Windows · 4-weekly · 1 Mill Lane, Cupar · KY15 4AA$/);
    await win.locator('.hsum').waitFor();
    assert.equal(await win.locator('.hsum').textContent(), '2 visits · 0 payments · £0.00 received · click an entry to edit or delete it');
    await win.locator(`[data-uuid="${ids.latest}"]`).click();
    await box().waitFor();
    assert.deepEqual(await seriousViolations(page), []);
    await shoot(page, 'job-history-edit-box');

    await page.keyboard.press('Escape');
    assert.equal(await box().count(), 0, 'the box closed');
    assert.equal(await win.count(), 1, 'the window stays');
    assert.equal(await drawer().isVisible(), true, 'the drawer stays');
    assert.equal(await page.evaluate(() => UI.histJob), ids.doraJob);
    await page.keyboard.press('Escape');
    assert.equal(await win.count(), 0);
    assert.equal(await page.evaluate(() => UI.histJob), undefined);
    assert.equal(await drawer().isVisible(), true, 'one Escape, one layer');
  });

  test('with no signal a customer never fetched says so; a customer removed elsewhere closes the drawer', async () => {
    await page.context().setOffline(true);
    await openCustomer('Gina Gone');
    assert.match(await drawer().locator('.dhist').textContent(), /^History\s*Older history needs a signal\./);
    assert.match(await drawer().locator('.balbox').innerText(), /Owes\s*£15\.00/i, 'the balances fetched earlier still count');
    await page.context().setOffline(false);

    office.remove('customer', ids.gina);
    await send(office);
    await page.evaluate(() => BL.sync());
    await drawer().waitFor({ state: 'hidden' });
    assert.equal(await page.evaluate(() => UI.drawer), null);
  });

  test('30 history rows show 24 and the rest scroll', async () => {
    await openCustomer('Lena Long');
    const list = drawer().locator('.hlist');
    assert.match(await drawer().locator('.hsum').textContent(), /^30 visits · 0 payments · £0\.00 received · 30 entries, scroll for the rest$/);
    const m = await list.evaluate((el) => {
      const rows = el.children;
      return { count: rows.length, height: el.clientHeight, upTo25th: rows[24].getBoundingClientRect().top - rows[0].getBoundingClientRect().top, scroll: el.scrollHeight };
    });
    assert.equal(m.count, 30);
    assert.ok(Math.abs(m.height - m.upTo25th) <= 1, `24 rows fit exactly (${m.height} vs ${m.upTo25th})`);
    assert.ok(m.scroll > m.height + 100, 'the rest scroll');
    assert.deepEqual(await seriousViolations(page, '#drawer'), []);
    await shoot(page, 'drawer-long-history');
  });

  test('one job, one balance: Areas, the drawer, "Remove this job?" and the worksheet quote the same', async () => {
    await openCustomer('Una Unattached');
    const areaRow = page.locator('#rdBox tr', { hasText: 'Una Unattached' });
    assert.equal((await areaRow.locator('.c-owes').innerText()).trim(), '£82.00', 'Areas');
    assert.equal((await drawer().locator('.cjob .amt.owe').innerText()).trim(), '£82.00', 'the drawer’s job');
    assert.match(await drawer().locator('.balbox').innerText(), /Owes\s*£82\.00/i, 'the customer');

    await drawer().locator('.cjob').getByRole('button', { name: 'Remove' }).click();
    const ask = page.locator('.modal');
    await ask.waitFor();
    assert.equal(await page.locator('#mtitle').textContent(), 'Remove this job?');
    assert.equal((await ask.locator('.modal-body').textContent()).trim(),
      'Una Unattached — 6 Mill Lane, Cupar. Its history stays on the customer (it carries a balance of £82.00).');
    await ask.getByRole('button', { name: 'Cancel' }).click();
    await ask.waitFor({ state: 'detached' });
    assert.ok(await page.evaluate((id) => BL.get('job', id) != null, ids.unaJob), 'Cancel keeps the job');

    await page.keyboard.press('Escape');
    await drawer().waitFor({ state: 'hidden' });
    await page.locator('[data-view=work]').first().click();
    await page.locator(`#wsTabs [data-act=sheet][data-ws="${ids.unaSheet}"]`).click();
    const owed = page.locator(`#sheetPanel tr.wr[data-row="${ids.unaJob}"] .c-owed`);
    assert.equal((await owed.innerText()).trim(), '£82.00', 'the worksheet');
  });

  test('the Schedule opens the drawer from a row\'s Maintain and a double click, and a payment chip opens the edit box', async () => {
    await page.keyboard.press('Escape');
    const ws = await page.evaluate(({ job, cu }) => {
      const id = BL.ensureWorksheet('Drawer sheet');
      BL.addJobs(id, [job]);
      BL.pay(cu, job, 500, 'pm-cash', workDate());
      return id;
    }, { job: ids.paulJob, cu: ids.paul });
    await synced();
    await page.locator('[data-view=work]').first().click();
    await page.locator(`#wsTabs [data-act=sheet][data-ws="${ws}"]`).click();
    const sheetRow = page.locator(`#sheetPanel tr.wr[data-row="${ids.paulJob}"]`);
    await sheetRow.getByRole('button', { name: 'Maintain' }).click();
    await drawer().waitFor();
    assert.equal(await drawer().locator('h2').textContent(), 'Paul Payer');
    await page.keyboard.press('Escape');
    await drawer().waitFor({ state: 'hidden' });

    await sheetRow.locator('.c-svc').dblclick();
    await drawer().waitFor();
    assert.equal(await drawer().locator('h2').textContent(), 'Paul Payer');
    await page.keyboard.press('Escape');

    await sheetRow.locator('[data-act=payedit]').click();
    await box().waitFor();
    assert.equal(await box().locator('h2').textContent(), 'Edit payment');
    assert.equal(await page.locator('#heAmt').inputValue(), '5.00');
    assert.equal(await page.locator('#heMethod').inputValue(), 'pm-cash');
    await page.keyboard.press('Escape');
    assert.deepEqual(browser.errors, []);
  });
});
