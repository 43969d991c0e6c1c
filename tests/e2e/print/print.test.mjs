// Printing in real Chromium against the real server with a generated company: the page's own
// copy of the open worksheet (printws) and of a long section, cut into numbered pages, made
// into PDFs by Chromium and read back with poppler; the server's PDF in a new tab, as a plain
// browser prints; and the PDF road through a stand-in for the desktop shell's print commands,
// with the server up and stopped.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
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

// The x of every pixel column of the PDF's first page (drawn grey at 100 dpi) that is ink for at
// least `share` of the page's height: the table's upright rules.
function uprightRules(file, share = 0.4) {
  const base = join(OUT, 'print-rules-probe');
  execFileSync('pdftoppm', ['-gray', '-r', '100', '-f', '1', '-l', '1', '-singlefile', file, base]);
  const pgm = readFileSync(`${base}.pgm`);
  const [, w, h] = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.toString('latin1', 0, 40)).map(Number);
  const start = pgm.length - w * h;
  const xs = [];
  for (let x = 0; x < w; x += 1) {
    let ink = 0;
    for (let y = 0; y < h; y += 1) if (pgm[start + y * w + x] < 240) ink += 1;
    if (ink >= share * h) xs.push(x);
  }
  return xs;
}

// The PDF's table reaches from its left rule to its right rule: 190 mm at 100 dpi, near enough.
function assertBothSideRules(file) {
  const xs = uprightRules(file);
  assert.ok(xs.length >= 2, `upright rules found in ${file}: ${xs}`);
  const span = xs[xs.length - 1] - xs[0];
  assert.ok(Math.abs(span - (190 / 25.4) * 100) < 12, `the table's outer rules are ${span}px apart in ${file}: ${xs}`);
}

describe('printing', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    mkdirSync(OUT, { recursive: true });
    server = await startServer();
    const login = seed(server);
    // No service worker, so the PDF request can be taken away below.
    browser = await launchBrowser({ serviceWorkers: 'block' });
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#email').fill(login.email);
    await page.locator('#password').fill(login.password);
    await page.locator('#loginform button[type=submit]').click();
    await page.locator('#bar').waitFor({ state: 'visible' });
    await until('the first sync', () => page.evaluate(() => Boolean(BL.S.lastSync) && BL.worksheets().length > 0),
      { timeout: 60000 });
    // No signal for the server's PDF until the test of that road: the page prints its own copy.
    await page.route('**/print/pdf', (route) => route.abort('internetdisconnected'));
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

  test('"Print Worksheet" prints the page\'s own copy of the open worksheet when the PDF cannot be fetched', async () => {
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
    assertBothSideRules(flow);
    const text = pdfText(flow);
    const n = pdfPages(flow);
    for (let i = 1; i <= n; i += 1) assert.match(text, new RegExp(`Page ${i} of ${n}`));
    // The desktop web view prints the copy's own footers: one sheet per page box.
    await page.evaluate(() => Admin.setPageFooter(document.getElementById('printarea'), 'AppleWebKit/605.1.15 Safari/605.1.15'));
    const boxed = join(OUT, 'print-page-copy-boxed.pdf');
    writeFileSync(boxed, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
    assert.equal(pdfPages(boxed), got.length, 'each page box fills exactly one sheet');
    assertBothSideRules(boxed);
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

  test('in a plain browser the server\'s PDF opens in a new tab, every amount of a 15-row worksheet on one line', async () => {
    await page.unroute('**/print/pdf');
    // Prices of £100 and more, large debts and credits.
    const jobs = await page.evaluate(async () => {
      const chosen = BL.list('job').slice(0, 15).map((j) => j.uuid);
      chosen.forEach((id, i) => {
        const job = BL.get('job', id);
        BL.upsert('job', id, { price_pence: 10000 + i * 12345 });
        BL.adjust(job.data.customer, id, (i % 2 ? -1 : 1) * (12345 + i * 98765), 'Large');
      });
      await BL.sync();
      return chosen;
    });
    const model = await page.evaluate((ids) => Admin.printModel([{ name: 'Big money', jobs: ids }]), jobs);
    const amounts = model.sections[0].rows.flatMap((r) => [r.balance, r.price, r.dueAmt]);
    assert.equal(model.sections[0].rows.length, 15);
    assert.ok(amounts.some((a) => a.includes('-')) && amounts.some((a) => a.includes(',')), amounts.join(' '));

    const tab = page.context().waitForEvent('page');
    const answer = page.waitForResponse((r) => r.url().endsWith('/print/pdf'));
    const printed = await page.evaluate(() => window.printed);
    await page.evaluate((ids) => Admin.printSections([{ name: 'Big money', jobs: ids }]), jobs);
    const opened = await tab;
    await until('the PDF in the new tab', () => opened.url().startsWith('blob:'));
    assert.equal(await page.evaluate(() => window.printed), printed, 'the page itself is not printed');
    const file = join(OUT, 'print-server-pdf.pdf');
    writeFileSync(file, await (await answer).body());
    await opened.close();

    const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
    const lines = text.split('\n');
    for (const amount of amounts) assert.ok(lines.some((l) => l.includes(amount)), `${amount} on one line`);
    execFileSync('pdftoppm', ['-png', '-r', '110', '-f', '1', '-l', '1', file, join(OUT, 'print-server-pdf')]);
  });

  test('a browser that refuses the new tab prints the page\'s own copy instead, asking for no PDF', async () => {
    let asked = 0;
    const count = (req) => { if (req.url().endsWith('/print/pdf')) asked += 1; };
    page.on('request', count);
    const printed = await page.evaluate(async () => {
      const open = window.open;
      window.open = () => null;
      const before = window.printed;
      const jobs = BL.worksheets().find((w) => w.jobs.length > 0).jobs;
      await Admin.printSections([{ name: 'Blocked', jobs }]);
      window.open = open;
      return window.printed - before;
    });
    page.off('request', count);
    assert.equal(printed, 1);
    assert.equal(asked, 0);
    assert.deepEqual(await page.evaluate(() =>
      [...document.querySelectorAll('#printarea .pc-sh')].map((h) => h.textContent)), ['Worksheet: Blocked']);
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
