// Work done, the removal dialogs and the customer window in a real browser
// against a real server with a generated company. What was saved is read
// back by a separate device that signs in and pulls the company afresh.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { signIn } from './support/accounts.mjs';
import { seriousViolations } from './support/axe.mjs';
import { seedDemo } from './support/demo.mjs';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';
import { settle } from './support/settle.mjs';
import { client, device, signIn as signInDevice } from './data/support.mjs';

const skip = skipReason();
const SHOTS = process.env.REZEVO_E2E_SHOTS; // a folder for screenshots, when wanted

describe('work done, removal and the customer window', { skip }, () => {
  let server;
  let browser;
  let page;
  let demo;

  before(async () => {
    server = await startServer();
    demo = (await seedDemo(server, { company: 'Harbour Glass', customers: 40 })).admin;
    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
    await signIn(page, demo);
    await page.locator('#bar').waitFor({ state: 'visible' });
    await settle(page, 90000);
    await watchRefresh();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // The refresh after a history change is watched: every call is noted, then made.
  function watchRefresh() {
    return page.evaluate(() => {
      globalThis.refreshed = [];
      const refresh = globalThis.afterHistory;
      globalThis.afterHistory = (row) => {
        globalThis.refreshed.push(row);
        return refresh(row);
      };
    });
  }

  // A button outside the redrawn page carrying an action, as the drawer's buttons will.
  async function press(act, data) {
    await page.evaluate(
      ([a, d]) => {
        document.getElementById('testbar')?.remove();
        const bar = document.createElement('div');
        bar.id = 'testbar';
        bar.style.cssText = 'position:fixed;left:4px;top:4px;z-index:35';
        bar.innerHTML = '<button type="button" class="btn small">Open</button>';
        Object.assign(bar.firstChild.dataset, { act: a, ...d });
        document.body.append(bar);
      },
      [act, data],
    );
    await page.locator('#testbar button').click();
  }

  // The company as a device that signs in now pulls it from the server.
  async function serverCopy() {
    const reader = client(server.url, device());
    await signInDevice(reader, demo);
    await reader.core.sync();
    return reader.core;
  }

  const outbox = () => page.evaluate(() => BL.S.outbox.map((e) => `${e.op.op} ${e.op.entity} ${e.op.uuid}`));
  const modalGone = () => until('the dialog to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
  const toast = (text) => page.locator('#toast').getByText(text, { exact: true }).waitFor();
  const still = () => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  const button = (name) => page.locator('#modalhost').getByRole('button', { name, exact: true });

  // A customer with exactly `n` jobs, none of them on a worksheet today with a tick.
  const customerWith = (n, skipIds = []) =>
    page.evaluate(
      ([count, used]) => {
        const ci = BL.custIdx();
        const cu = BL.list('customer').find((c) => !used.includes(c.uuid) && (ci.job.get(c.uuid) ?? []).length === count);
        return { cu: cu.uuid, jobs: ci.job.get(cu.uuid).map((j) => j.uuid), name: custInfo(cu.uuid).name };
      },
      [n, skipIds],
    );

  async function openAreasRow(name) {
    // A new customer ends in their drawer; it is closed as a person would.
    if (await page.locator('#drawer').isVisible()) await page.locator('#drawer [data-act=closedrawer]').click();
    await page.locator('[data-view=rounds]').click();
    await page.locator('#roundStatus').selectOption('all');
    for (const option of await page.locator('#roundPicker option').allTextContents()) {
      await page.locator('#roundPicker').selectOption({ label: option });
      const row = page.locator('#rdTable tbody tr', { hasText: name });
      if (await row.count()) return row.first().locator('td.c-cust').click();
    }
    throw new Error(`no Areas row for ${name}`);
  }

  test('Add job (work done) books the charge against the job and moves its next due date on the server', async () => {
    const { cu, jobs: [job], name } = await customerWith(1);
    const dates = await page.evaluate((id) => {
      const today = BL.todayISO();
      const job = BL.get('job', id).data;
      BL.upsert('job', id, { next_due: DueRules.addWeeksISO(today, -1), last_cleaned: DueRules.addWeeksISO(today, -5) });
      return { today, next: DueRules.addWeeksISO(today, job.frequency_weeks), price: job.price_pence };
    }, job);
    await settle(page);

    await press('addjob', { cu });
    assert.equal(await page.locator('#mtitle').textContent(), 'Add job (work done)');
    assert.equal(await page.locator('.wd-who b').textContent(), name);
    assert.equal(await page.locator('#w_service option:checked').textContent(), 'Windows', 'the primary job\'s service');
    assert.equal(await page.locator('#w_price').inputValue(), (dates.price / 100).toFixed(2));
    assert.equal(await page.locator('#w_date').getAttribute('data-day'), dates.today);
    assert.match(await page.locator('#w_line').textContent(), /^Booked against: Windows — /);
    assert.equal(await page.locator('#w_move').isChecked(), true, 'due before the day done: ticked');

    await page.locator('#w_price').fill('');
    await button('Add job').click();
    assert.equal(await page.locator('#mmsg').textContent(), 'Enter the price as an amount, e.g. 12.50.');
    await page.locator('#w_price').fill('23.40');
    await page.locator('#w_service').selectOption({ label: 'Gutters' });
    assert.equal(await page.locator('#w_line').textContent(), 'This customer has no job for that service yet: the work is booked on the customer only.');
    assert.equal(await page.locator('#w_move').isVisible(), false, 'no job, no move box');
    await page.locator('#w_service').selectOption({ label: 'Windows' });
    assert.equal(await page.locator('#w_price').inputValue(), '23.40', 'the typed price is kept across services');
    assert.deepEqual(await seriousViolations(page, '#modalhost'), [], 'the work-done dialog');
    await button('Add job').click();
    await toast(`Added: Windows £23.40 on ${dates.today.split('-').reverse().join('/')}`);
    await modalGone();
    await until('the refresh after the history change', () => page.evaluate(() => globalThis.refreshed.length > 0));
    await settle(page);

    const copy = await serverCopy();
    const stored = copy.get('job', job).data;
    assert.deepEqual([stored.next_due, stored.last_cleaned], [dates.next, dates.today]);
    const ledger = await copy.oldLedger(cu);
    const charge = ledger.entries.find((e) => e.amount_pence === 2340);
    assert.deepEqual([charge?.kind, charge?.job, charge?.date], ['charge', job, dates.today]);
    assert.deepEqual(
      await page.evaluate(() => globalThis.refreshed.map((r) => [r.ent, r.cust, r.kind])),
      [['ledger_entry', cu, 'charge']],
    );

    // a tick waiting for sign-off holds the job's next due date: no move box
    await page.evaluate((id) => {
      const ws = BL.ensureWorksheet('Spare');
      BL.addJobs(ws, [id]);
      BL.tick(ws, id, 'complete');
    }, job);
    await press('addjob', { cu });
    assert.match(await page.locator('#w_line').textContent(), /^Booked against: Windows — /);
    assert.equal(await page.locator('#w_move').isVisible(), false);
    await page.keyboard.press('Escape');
    await modalGone();
    await settle(page);
  });

  test('the customer window edits a note, adds a further job at the end of its area and a note about it', async () => {
    const { cu, jobs: [first], name } = await customerWith(1);
    const note = await page.evaluate((c) => BL.upsert('note', BL.uuid(), { customer: c, body: 'Dog in garden', print_on_list: true, note_date: '2026-01-05' }), cu);
    await settle(page);
    await openAreasRow(name);
    assert.equal(await page.locator('#mtitle').textContent(), 'Edit customer and job');
    assert.equal(await page.locator('#cj_pick').inputValue(), first, 'a customer row opens on the primary job');

    await page.getByRole('tab', { name: 'Notes' }).click();
    const row = page.locator(`[data-note="${note}"]`);
    assert.equal(await row.locator('.cw-note-head').textContent(), '05/01/2026');
    await row.locator('textarea').fill('Dog in garden, gate sticks');
    await page.locator('#n_body').fill('  Ladder needed at the back  ');
    await page.getByRole('tab', { name: 'Details' }).click();
    await page.locator('#cj_pick').selectOption({ label: '+ Add another job' });
    assert.equal(await page.locator('#j_round').inputValue(), '', 'a further job starts with no area');
    await page.locator('#j_service').selectOption({ label: 'Gutters' });
    await page.locator('#j_round').selectOption({ index: 1 });
    const area = await page.locator('#j_round').inputValue();
    await page.locator('#j_price').fill('18');
    assert.equal(await page.locator('#n_body').inputValue(), '  Ladder needed at the back  ', 'the Notes tab kept what was typed');
    await button('Save').click();
    await toast('Saved');
    await modalGone();
    await settle(page);

    const copy = await serverCopy();
    const jobs = copy.list('job');
    const added = jobs.find((j) => j.data.customer === cu && j.uuid !== first);
    const highest = Math.max(...jobs.filter((j) => j.data.round === area && j.uuid !== added.uuid).map((j) => j.data.round_order || 0));
    assert.deepEqual(
      [added.data.service, added.data.price_pence, added.data.round_order],
      ['svc-gutters', 1800, highest + 1],
      'the new job is last in its area',
    );
    const notes = copy.list('note').filter((n) => n.data.customer === cu);
    assert.equal(copy.get('note', note).data.body, 'Dog in garden, gate sticks');
    const fresh = notes.find((n) => n.uuid !== note);
    assert.deepEqual(
      [fresh.data.body, fresh.data.job, fresh.data.print_on_list],
      ['Ladder needed at the back', added.uuid, true],
      'the new note is about the new job',
    );

    // a job's own Edit opens on that job; typed job fields go when the picker moves
    await press('editjob', { job: added.uuid, cu });
    assert.equal(await page.locator('#cj_pick').inputValue(), added.uuid);
    assert.equal(await page.locator('#j_price').inputValue(), '18.00');
    await page.locator('#j_price').fill('99');
    await page.locator('#f_town').fill('Kirkby');
    await page.locator('#cj_pick').selectOption(first);
    await page.locator('#cj_pick').selectOption(added.uuid);
    assert.equal(await page.locator('#j_price').inputValue(), '18.00', 'the price typed before the switch is dropped');
    assert.equal(await page.locator('#f_town').inputValue(), 'Kirkby', 'the customer fields keep what was typed');
    await page.keyboard.press('Escape');
    await modalGone();
    assert.deepEqual(await outbox(), [], 'Escape saves nothing');
  });

  test('a job made offline and removed again leaves nothing to send', async () => {
    await browser.context.setOffline(true);
    await page.locator('#syncbar [data-act=newcust]').click();
    await page.locator('#f_first').fill('Olive');
    await page.locator('#f_last').fill('Offline');
    await page.locator('#f_line1').fill('Quay Street');
    await page.locator('#f_addjob').uncheck();
    await button('Add customer').click();
    await modalGone();
    const cu = await page.evaluate(() => BL.list('customer').find((c) => c.data.name === 'Olive Offline').uuid);

    await press('editcust', { cu });
    assert.equal(await page.locator('#cw_job').isHidden(), true, 'no jobs: the job fields wait for the box');
    await page.locator('#f_addjob').check();
    await page.locator('#j_price').fill('12');
    await button('Save').click();
    await modalGone();
    const job = await page.evaluate((c) => BL.custIdx().job.get(c)[0].uuid, cu);
    assert.ok((await outbox()).includes(`upsert job ${job}`));

    await press('rmjob2', { job });
    assert.equal(await page.locator('#mtitle').textContent(), 'Remove this job?');
    assert.equal(await page.locator('.modal-body').textContent(), 'Olive Offline — Quay Street. Its history stays on the customer.');
    assert.deepEqual(await seriousViolations(page, '#modalhost'), [], 'the remove-job question');
    await button('Remove job').click();
    await toast('Job removed');
    assert.deepEqual((await outbox()).filter((e) => e.includes(job)), [], 'nothing left to send for the job');
    await browser.context.setOffline(false);
    await settle(page);
    const copy = await serverCopy();
    assert.equal(copy.get('job', job), null);
    assert.ok(copy.get('customer', cu), 'the customer was sent');
  });

  test('removing a customer removes their jobs, addresses, contacts, notes and worksheet items, and keeps their payments', async () => {
    const { cu, jobs, name } = await customerWith(2);
    await page.evaluate(
      ([c, j]) => {
        BL.upsert('note', BL.uuid(), { customer: c, body: 'Key under the mat', note_date: BL.todayISO() });
        BL.addJobs(BL.ensureWorksheet('Spare'), j);
        BL.pay(c, j[0], 1234, null, BL.todayISO());
      },
      [cu, jobs],
    );
    await settle(page);
    const before = await serverCopy();
    const owned = (core, entity) => core.list(entity).filter((r) => r.data.customer === cu).length;
    const items = (core) => core.list('worksheet_item').filter((i) => jobs.includes(i.data.job)).length;
    assert.ok(items(before) >= 2 && owned(before, 'address') && owned(before, 'contact') && owned(before, 'note'));
    const payments = before.list('event').filter((e) => e.data.customer === cu && e.data.kind === 'payment').map((e) => e.uuid).sort();
    const balance = await page.evaluate((c) => BL.customerBalance(c), cu);

    await openAreasRow(name);
    await button('Remove customer…').click();
    assert.equal(await page.locator('#mtitle').textContent(), 'Remove this customer?');
    const amount = await page.evaluate((b) => gbp(b), balance);
    const want = balance
      ? `${name} currently has a balance of ${amount}, which will no longer appear under Debts. Their jobs, addresses, contacts and notes are removed. Payment history is kept.`
      : `${name} Their jobs, addresses, contacts and notes are removed. Payment history is kept.`;
    assert.equal(await page.locator('.modal-body').textContent(), want);
    assert.deepEqual(await seriousViolations(page, '#modalhost'), [], 'the remove-customer question');
    await button('Remove customer').click();
    await toast('Customer removed');
    await settle(page);

    const copy = await serverCopy();
    assert.equal(copy.get('customer', cu), null);
    assert.deepEqual(
      ['job', 'address', 'contact', 'note'].map((e) => owned(copy, e)).concat(items(copy)),
      [0, 0, 0, 0, 0],
      'jobs, addresses, contacts, notes, worksheet items',
    );
    const kept = copy.list('event').filter((e) => e.data.customer === cu && e.data.kind === 'payment').map((e) => e.uuid).sort();
    assert.deepEqual(kept, payments, 'every payment is kept');
  });

  test('Debts lead to the drawer and its Edit to the window, whose Maintain tab shows a payment recorded offline at once', async () => {
    if (await page.locator('#drawer').isVisible()) await page.locator('#drawer [data-act=closedrawer]').click();
    await page.locator('[data-view=debts]').click();
    const debtor = page.locator('#main tbody tr', { has: page.getByRole('button', { name: 'Maintain' }) }).first();
    const cu = await debtor.locator('[data-act=opencust]').getAttribute('data-cu');
    const name = await page.evaluate((c) => custInfo(c).name, cu);
    await debtor.getByRole('button', { name: 'Maintain' }).click();
    await page.locator('#drawer').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#dname').textContent(), name);
    await page.locator('#drawer [data-act=editcust]').first().click();
    assert.equal(await page.locator('#mtitle').textContent(), 'Edit customer and job');
    await page.getByRole('tab', { name: 'Maintain' }).click();
    const maintain = page.locator('#cw_maint');
    await maintain.getByText(/received/).first().waitFor();

    await page.context().setOffline(true);
    await maintain.getByRole('button', { name: 'Record payment' }).click();
    await page.locator('.paypop #payAmt').waitFor();
    await page.locator('#payAmt').fill('7.25');
    await page.keyboard.press('Enter');
    await toast('Payment recorded: £7.25');
    const sending = maintain.locator('li', { hasText: '£7.25' }).filter({ hasText: 'sending…' });
    await sending.waitFor();
    await page.context().setOffline(false);
    await page.evaluate(() => BL.sync());
    await until('the payment to be sent', async () => (await sending.count()) === 0);
    await page.keyboard.press('Escape');
    await modalGone();
    const copy = await serverCopy();
    assert.ok(copy.list('event').some((e) => e.data.customer === cu && e.data.kind === 'payment' && e.data.amount_pence === -725));
  });

  test('the window holds the keyboard, gives the focus back, and reads well at desktop and phone sizes', async () => {
    const { cu, jobs } = await customerWith(2);
    await page.evaluate(
      ([c, j]) => {
        BL.upsert('note', BL.uuid(), { customer: c, body: 'Side gate sticks; lift the latch', print_on_list: true, note_date: '2026-03-02' });
        BL.upsert('note', BL.uuid(), { customer: c, job: j, body: 'Gutters: ladder from the garage', note_date: '2026-02-11' });
      },
      [cu, jobs[1]],
    );
    await press('editcust', { cu });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'f_company');
    for (let i = 0; i < 45; i += 1) {
      await page.keyboard.press(i % 9 === 8 ? 'Shift+Tab' : 'Tab');
      assert.equal(await page.evaluate(() => Boolean(document.activeElement?.closest('#modalhost'))), true, `Tab ${i + 1} stays in the window`);
    }
    await page.keyboard.press('Escape');
    await modalGone();
    assert.equal(await page.evaluate(() => document.activeElement?.closest('#testbar') !== null), true, 'the focus is back on the opener');

    if (SHOTS) mkdirSync(SHOTS, { recursive: true });
    const shot = (file) => (SHOTS ? page.screenshot({ path: join(SHOTS, `${file}.png`) }) : null);
    for (const [w, h] of [[1240, 860], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await press('editcust', { cu });
      await still();
      const box = await page.locator('.modal.custwin').boundingBox();
      assert.ok(box.width <= w * 0.96 + 1 && box.height <= h * 0.92 + 1, `the window fits at ${w}`);
      for (const tab of ['Details', 'Notes', 'Maintain']) {
        await page.getByRole('tab', { name: tab }).click();
        await still();
        const size = await page.locator('.modal.custwin').boundingBox();
        assert.deepEqual([size.width, size.height], [box.width, box.height], `${tab} keeps the window's size`);
        await shot(`customer-window-${tab.toLowerCase()}-${w}`);
        assert.deepEqual(await seriousViolations(page, '#modalhost'), [], `${tab} at ${w}`);
      }
      await page.keyboard.press('Escape');
      await modalGone();
      await press('addjob', { cu });
      await still();
      await shot(`work-done-${w}`);
      assert.deepEqual(await seriousViolations(page, '#modalhost'), [], `work done at ${w}`);
      await page.keyboard.press('Escape');
      await modalGone();
    }
    await page.setViewportSize({ width: 1240, height: 860 });
    assert.deepEqual(browser.errors, []);
  });
});
