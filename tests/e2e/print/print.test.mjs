// Printing in real Chromium against the real server with a generated company: the page's own
// copy of the open worksheet (printws) and of a long section, cut into numbered pages, made
// into PDFs by Chromium and read back with poppler; and the PDF road through a stand-in for the
// desktop shell's print commands, with the server up and stopped.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { SERVER_BIN, launchBrowser, skipReason, startServer, until } from '../support/harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const OUT = join(root, 'build', 'tests');
const skip = skipReason();

// The generated company's admin login, as seed-demo prints it.
function seed(server) {
  const made = spawnSync(SERVER_BIN, ['--data-dir', server.dataDir, 'seed-demo', '--company', 'Print Demo',
    '--customers', '60', '--ledger-rows', '2000'], { encoding: 'utf8' });
  const m = /admin: (\S+) {2}(\S+)/.exec(made.stdout);
  assert.ok(m, `seed-demo printed no admin login: ${made.stdout}${made.stderr}`);
  return { email: m[1], password: m[2] };
}

const pdfText = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
const pdfPages = (file) => Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);

describe('printing', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    mkdirSync(OUT, { recursive: true });
    server = await startServer();
    const login = seed(server);
    browser = await launchBrowser();
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#email').fill(login.email);
    await page.locator('#password').fill(login.password);
    await page.locator('#loginform button[type=submit]').click();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the first sync', () => page.evaluate(() => Boolean(BL.S.lastSync) && BL.worksheets().length > 0),
      { timeout: 60000 });
    // The browser's own print is recorded instead of opening a dialog.
    await page.evaluate(() => {
      window.printed = 0;
      window.print = () => { window.printed += 1; };
    });
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // The copy's pages as the page holds them.
  const pages = () => page.evaluate(() => {
    const area = document.getElementById('printarea');
    area.classList.add('measure');
    // Measured inside the print area: the page body is a flex box that would shrink the probe.
    const limit = (() => {
      const probe = document.createElement('div');
      probe.style.height = '236mm';
      area.append(probe);
      const h = probe.getBoundingClientRect().height;
      probe.remove();
      return h;
    })();
    const out = [...area.querySelectorAll('.pc-page')].map((p) => ({
      head: p.querySelectorAll('.pc-head').length,
      heading: p.querySelector('.pc-sh')?.textContent ?? null,
      columnHeads: [...p.querySelectorAll('thead th')].map((th) => th.textContent),
      rows: [...p.querySelectorAll('tbody tr')].map((tr) => tr.cells[2].querySelector('b')?.textContent ?? tr.cells[2].textContent),
      footer: p.querySelector('.pc-foot')?.textContent ?? null,
      fits: p.querySelector('.pc-body').getBoundingClientRect().height <= limit,
    }));
    area.classList.remove('measure');
    return out;
  });

  test('"Print Worksheet" prints the page\'s own copy of the open worksheet outside the shell', async () => {
    const ws = await page.evaluate(() => {
      const sheet = BL.worksheets().find((w) => w.jobs.length > 0);
      UI.ws = sheet.uuid;
      const button = document.createElement('button');
      button.dataset.act = 'printws';
      button.id = 'printws-probe';
      document.body.append(button);
      return { name: sheet.name, jobs: sheet.jobs.length, names: sheet.jobs.map((j) => BL.row(j)?.name).filter((n) => n != null) };
    });
    await page.locator('#printws-probe').click();
    await until('the page print', () => page.evaluate(() => window.printed === 1));
    const got = await pages();
    assert.ok(got.length >= 1);
    assert.equal(got[0].heading, `Worksheet: ${ws.name}`);
    assert.deepEqual(got.flatMap((p) => p.rows), ws.names, 'every job once, in worksheet order');
    assert.deepEqual(got.map((p) => p.footer), got.map((_, i) => `Page ${i + 1} of ${got.length}Orvella! Rezevo`));
    assert.equal(await page.evaluate(() => Admin.last === document.getElementById('printarea').innerHTML), true);
    await page.evaluate(() => document.getElementById('printws-probe').remove());
  });

  test('a long section breaks onto pages with headings repeated, footers numbered and no row cut', async () => {
    const names = await page.evaluate(async () => {
      const jobs = BL.list('job').map((j) => j.uuid).slice(0, 60);
      await Admin.printSections([{ name: 'Every job', jobs }, { name: 'Second', jobs: jobs.slice(0, 2) }]);
      return jobs.map((j) => BL.row(j).name);
    });
    const got = await pages();
    assert.ok(got.length >= 4, `60 jobs and a second section make at least four pages, got ${got.length}`);
    const heads = ['Done', 'Due Date', 'Job Details', 'Balance', 'Price', 'Due', 'Collected'];
    got.forEach((p, i) => {
      assert.equal(p.head, i === 0 ? 1 : 0, `the head is on page 1 only (page ${i + 1})`);
      assert.deepEqual(p.columnHeads, heads, `column headings on page ${i + 1}`);
      assert.equal(p.footer, `Page ${i + 1} of ${got.length}Orvella! Rezevo`);
      assert.ok(p.fits, `page ${i + 1} holds no more than 236 mm`);
      assert.ok(p.rows.length > 0);
    });
    const second = got.findIndex((p) => p.heading === 'Worksheet: Second');
    assert.ok(second > 0, 'the second section starts a page of its own');
    assert.deepEqual(got.slice(0, second).flatMap((p) => p.rows), names);
    assert.equal(got.filter((p) => p.heading).length, 2, 'a section\'s heading is not repeated on its later pages');

    // Chromium writes its own page-margin footers; the copy's pages flow.
    const flow = join(OUT, 'print-page-copy-chromium.pdf');
    writeFileSync(flow, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
    const text = pdfText(flow);
    const n = pdfPages(flow);
    for (let i = 1; i <= n; i += 1) assert.match(text, new RegExp(`Page ${i} of ${n}`));
    // The desktop web view prints the copy's own footers: one sheet per page box.
    await page.evaluate(() => Admin.setPageFooter(document.getElementById('printarea'), 'AppleWebKit/605.1.15 Safari/605.1.15'));
    const boxed = join(OUT, 'print-page-copy-boxed.pdf');
    writeFileSync(boxed, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
    assert.equal(pdfPages(boxed), got.length, 'each page box fills exactly one sheet');
    const boxedText = pdfText(boxed);
    for (let i = 1; i <= got.length; i += 1) assert.match(boxedText, new RegExp(`Page ${i} of ${got.length}`));
    execFileSync('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '2', boxed, join(OUT, 'print-page-copy')]);
    await page.emulateMedia({ media: 'print' });
    await page.screenshot({ path: join(OUT, 'print-page-copy-screen.png') });
    await page.emulateMedia({ media: 'screen' });
  });

  test('"Print All Worksheets" and "Print selected" print the listed worksheets, each a section', async () => {
    const listed = await page.evaluate(() => {
      // The Schedule's list under its Show filter; a stand-in where the Schedule is not built in.
      globalThis.visibleSheets ??= () => BL.worksheets();
      UI.selWs = new Set();
      return visibleSheets().map((w) => ({ uuid: w.uuid, name: w.name, jobs: w.jobs.length }));
    });
    const withJobs = listed.filter((w) => w.jobs > 0);
    assert.ok(withJobs.length >= 2, 'the generated company has several worksheets with jobs');
    const click = (act) => page.evaluate((a) => Admin.click(a, null), act);
    const headings = () => page.evaluate(() =>
      [...document.querySelectorAll('#printarea .pc-sh')].map((h) => h.textContent));

    const before = await page.evaluate(() => window.printed);
    assert.equal(await click('printall'), true);
    await until('the page print', () => page.evaluate((n) => window.printed === n + 1, before));
    assert.deepEqual(await headings(), withJobs.map((w) => `Worksheet: ${w.name}`));

    await page.evaluate((id) => { UI.selWs = new Set([id]); }, withJobs[1].uuid);
    assert.equal(await click('printsel'), true);
    await until('the page print', () => page.evaluate((n) => window.printed === n + 2, before));
    assert.deepEqual(await headings(), [`Worksheet: ${withJobs[1].name}`]);
    assert.equal(await click('nosuchaction'), false);
  });

  test('"Nothing to print" when every chosen section is empty', async () => {
    const printedBefore = await page.evaluate(() => window.printed);
    await page.evaluate(() => Admin.printSections([{ name: 'Empty', jobs: [] }]));
    await until('the toast', async () => (await page.locator('#toast').textContent()) === 'Nothing to print');
    assert.equal(await page.evaluate(() => window.printed), printedBefore);
  });

  test('with a shell, the server\'s PDF goes to print_pdf; with the server stopped the page is printed and the toast says so', async () => {
    await page.evaluate(() => {
      window.shellCalls = [];
      window.RezevoShell = {
        invoke: async (command, payload) => {
          const bytes = payload ? new Uint8Array(payload) : null;
          window.shellCalls.push({ command, head: bytes ? new TextDecoder().decode(bytes.slice(0, 5)) : null, size: bytes?.length ?? 0 });
        },
      };
    });
    const run = () => page.evaluate(() => {
      const jobs = BL.worksheets().find((w) => w.jobs.length > 0).jobs;
      return Admin.printSections([{ name: 'Desk', jobs }]);
    });
    await run();
    let calls = await page.evaluate(() => window.shellCalls);
    assert.equal(calls.length, 1);
    assert.equal(calls[0].command, 'print_pdf');
    assert.equal(calls[0].head, '%PDF-');

    await server.stop();
    await page.evaluate(() => { window.shellCalls = []; });
    await run();
    calls = await page.evaluate(() => window.shellCalls);
    assert.deepEqual(calls.map((c) => c.command), ['print_page']);
    assert.equal(await page.locator('#toast').textContent(), 'No signal — printing the page instead');
    await server.start();
    await page.evaluate(() => { delete window.RezevoShell; });
  });
});
