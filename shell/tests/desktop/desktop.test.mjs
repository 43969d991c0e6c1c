// The desktop program under Xvfb: window, embedded page, bridge, server reach, printing and
// remembered window state. Run by ctest with the paths of the programs in the environment.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync, existsSync, readdirSync, statSync, writeFileSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  Program as DriverProgram, scratch, sleep, startServer, startXvfb, stop, stopAllAndRemove, waitFor,
  windows as windowsOn, xtool,
} from './support.mjs';

const SHELL = process.env.REZEVO_TEST_SHELL;
const SERVER = process.env.REZEVO_TEST_SERVER;
const PORT = Number(process.env.REZEVO_TEST_PORT);
const OUT = process.env.REZEVO_TEST_OUT ?? tmpdir();
const SCREEN = { width: 1920, height: 1200 };

const { root, dirs } = scratch('rezevo-desktop-', ['home', 'config', 'data', 'cache', 'tmp', 'server', 'bin']);

// The desktop's "open" command, recording what it was asked to open instead of starting a viewer.
const opened = join(root, 'opened.txt');
writeFileSync(join(dirs.bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${opened}'\n`, { mode: 0o755 });

let display;

const x = (cmd, ...args) => xtool(display, cmd, ...args);
const windows = (title) => windowsOn(display, title);

const oneWindow = (title) =>
  waitFor(`a window titled "${title}"`, () => windows(title).length === 1 && windows(title)[0]);

class Program extends DriverProgram {
  constructor() {
    super({ path: SHELL, display, dirs });
  }
}

// A small real PDF: one page with a filled square.
function smallPdf() {
  const content = '0.2 0.3 0.8 rg 50 50 100 100 re f';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
  ];
  let pdf = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => {
    const at = pdf.length;
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) pdf += `${String(at).padStart(10, '0')} 00000 n \n`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(pdf, 'latin1');
}

const pdfFiles = () => readdirSync(dirs.tmp).filter((f) => /^orvella-worksheet-\d+\.pdf$/.test(f));

let program;
let server;
let serverLog = [];  // the server's access log, one line per request

before(async () => {
  assert.ok(SHELL && existsSync(SHELL), 'REZEVO_TEST_SHELL names the test program');
  display = await startXvfb(SCREEN);
  if (SERVER) ({ child: server, log: serverLog } = await startServer(SERVER, PORT, ['--data-dir', dirs.server]));
  program = new Program();
  await program.ready();
});

after(() => stopAllAndRemove(root));

test('first start: a centred 1240×860 window that cannot be made smaller than 1000×640', async () => {
  const win = await oneWindow('Orvella! Rezevo');
  assert.deepEqual([win.width, win.height], [1240, 860]);
  assert.deepEqual([win.x, win.y], [(SCREEN.width - 1240) / 2, (SCREEN.height - 860) / 2]);
  x('xdotool', 'windowsize', String(Number(win.id)), '700', '400');
  await waitFor('the minimum size', () => {
    const [now] = windows('Orvella! Rezevo');
    return now.width === 1000 && now.height === 640;
  });
});

test('the embedded page comes from rezevo://localhost and sees the bridge', async () => {
  assert.equal(await program.run('return location.origin'), 'rezevo://localhost');
  assert.equal(await program.run('return RezevoShell.version()'), '1.0.2');
  assert.deepEqual(
    await program.run("return ['checkUpdate', 'restart', 'invoke', 'saveDialog', 'writeTextFile', 'writeFile'].map((m) => typeof RezevoShell[m])"),
    ['undefined', 'undefined', 'function', 'function', 'function', 'function'],
  );
  // A path outside the table is answered with the page itself.
  assert.match(await program.run("return (await fetch('/no/such/file.js')).text()"), /<!doctype html>/i);
  // A secure context with the storage the client keeps its data in.
  assert.deepEqual(
    await program.run(`localStorage.setItem('blsync.probe', '1');
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('probe', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('s');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      db.close();
      return [isSecureContext, localStorage.getItem('blsync.probe'), typeof crypto.randomUUID];`),
    [true, '1', 'function'],
  );

  const refusal = (command, payload) =>
    program.run(`try { await RezevoShell.invoke(${JSON.stringify(command)}, ${payload}); return 'resolved'; }
                 catch (e) { return [e instanceof Error, e.message]; }`);
  assert.deepEqual(await refusal('print_pdf', "new TextEncoder().encode('%PDF')"), [true, 'That is not a PDF.']);
  assert.deepEqual(await refusal('print_pdf', "'%PDF-1.7'"), [true, 'The PDF was not sent as raw bytes.']);
  assert.deepEqual(await refusal('print_pdf', '[37, 80, 68, 70, 45]'), [true, 'The PDF was not sent as raw bytes.']);
  assert.deepEqual(await refusal('open_devtools', 'undefined'), [true, 'Command open_devtools not found']);
  assert.deepEqual(pdfFiles(), []);
});

test('its request reaches a real rezevo-server on the compiled-in origin', { skip: !SERVER && 'no rezevo-server in this build' }, async () => {
  assert.equal(await program.run('return BL_CONFIG.server'), `http://127.0.0.1:${PORT}`);
  // The page's own start-up request, as the server logged it.
  await waitFor('the page\'s request in the server log', () =>
    serverLog.some((line) => / GET \/config 200 /.test(line)));
  // And the answer is readable by the page: CORS grants rezevo://localhost.
  assert.equal(await program.run("return (await fetch(BL_CONFIG.server + '/healthz')).status"), 200);
});

test('the session token store keeps values in a file only the user can read', async () => {
  assert.equal(await program.run("return RezevoShell.secret.get('blsync.token')"), null);
  await program.run("return RezevoShell.secret.set('blsync.token', 'tok-123')");
  assert.equal(await program.run("return RezevoShell.secret.get('blsync.token')"), 'tok-123');
  const file = join(dirs.data, 'com.orvella.rezevo', 'session-secrets');
  assert.equal(statSync(file).mode & 0o777, 0o600);
  await program.run("return RezevoShell.secret.remove('blsync.token')");
  assert.equal(await program.run("return RezevoShell.secret.get('blsync.token')"), null);
});

// Opens the save dialog for a backup whose filter names `extension`, types `target` into it
// and checks the dialog answers that path.
async function chooseInSaveDialog(target, extension) {
  const chosen = program.run(
    `return RezevoShell.saveDialog('OrvellaOnline.rwBackup', { name: 'Backup', extensions: ['${extension}'] })`);
  const dialog = await oneWindow('Save');
  x('xdotool', 'windowfocus', '--sync', String(Number(dialog.id)));
  x('xdotool', 'key', 'ctrl+a');
  x('xdotool', 'type', '--delay', '20', target);
  x('xdotool', 'key', 'Return');
  assert.equal(await chosen, target);
}

test('the save dialog answers the chosen path, which the page may then write', async () => {
  const target = join(dirs.home, 'OrvellaOnline 2026-12-15.rwBackup');
  await chooseInSaveDialog(target, 'rwBackup');
  await program.run(`return RezevoShell.writeTextFile(${JSON.stringify(target)}, 'backup text')`);
  assert.equal(readFileSync(target, 'utf8'), 'backup text');
  // Only a path chosen in the dialog may be written.
  assert.equal(
    await program.run(`try { await RezevoShell.writeTextFile(${JSON.stringify(join(dirs.home, 'other.txt'))}, 'x'); }
                       catch (e) { return e.message; }`),
    'Only a file chosen in the save dialog can be written.');
});

test('saving again over a file chosen in the dialog replaces it whole, leaving nothing beside it', async () => {
  // A name the dialog has not seen yet, so no question about replacing comes between: that
  // question needs a window manager to take the focus, which Xvfb alone does not have.
  const target = join(dirs.home, 'Older.RWBACKUP');
  await chooseInSaveDialog(target, 'rwbackup');
  const older = 'an older and much longer backup text\n'.repeat(50);
  await program.run(`return RezevoShell.writeTextFile(${JSON.stringify(target)}, ${JSON.stringify(older)})`);
  assert.equal(readFileSync(target, 'utf8'), older);
  await program.run(`return RezevoShell.writeTextFile(${JSON.stringify(target)}, 'the new backup')`);
  assert.equal(readFileSync(target, 'utf8'), 'the new backup');
  assert.deepEqual(readdirSync(dirs.home).filter((f) => f.includes('Older') && f !== 'Older.RWBACKUP'), []);
});

// Every byte value, in a pattern that does not repeat within the base64 chunks the page sends.
const BINARY = 'const b = new Uint8Array(300001); for (let i = 0; i < b.length; i += 1) b[i] = (i * 131 + (i >> 9)) & 255;';

test('a binary file (an export\'s ZIP) chosen in the dialog is written byte for byte', async () => {
  const target = join(dirs.home, 'orvella-rezevo-export.zip');
  await chooseInSaveDialog(target, 'zip');
  await program.run(`${BINARY} return RezevoShell.writeFile(${JSON.stringify(target)}, b.buffer)`);
  const expected = Buffer.alloc(300001);
  for (let i = 0; i < expected.length; i += 1) expected[i] = (i * 131 + (i >> 9)) & 255;
  assert.ok(readFileSync(target).equals(expected), 'the file holds exactly the page\'s bytes');
  // A typed array's own window of its buffer, not the whole buffer.
  await program.run(`${BINARY} return RezevoShell.writeFile(${JSON.stringify(target)}, b.subarray(10, 20))`);
  assert.ok(readFileSync(target).equals(expected.subarray(10, 20)));
  assert.equal(
    await program.run(`try { await RezevoShell.writeFile(${JSON.stringify(target)}, 'text'); } catch (e) { return e.message; }`),
    'writeFile needs a path and bytes.');
});

test('print_pdf opens a "Worksheet" window whose file is gone once it closes', async () => {
  const bytes = JSON.stringify([...smallPdf()]);
  assert.equal(await program.run(`return RezevoShell.invoke('print_pdf', new Uint8Array(${bytes}))`), undefined);
  const win = await oneWindow('Worksheet');
  assert.deepEqual([win.width, win.height], [900, 1100]);
  assert.equal(pdfFiles().length, 1);
  // The print dialog comes up on the loaded PDF; cancelling it closes the window.
  const dialog = await oneWindow('Print');
  x('xdotool', 'windowfocus', '--sync', String(Number(dialog.id)));
  x('xdotool', 'key', 'Escape');
  await waitFor('the print window to close', () => windows('Worksheet').length === 0);
  await waitFor('the temporary PDF to be deleted', () => pdfFiles().length === 0);
});

test('print_page opens the print dialog on the main window\'s page', async () => {
  assert.equal(await program.run("return RezevoShell.invoke('print_page')"), undefined);
  const dialog = await oneWindow('Print');
  x('xdotool', 'windowfocus', '--sync', String(Number(dialog.id)));
  x('xdotool', 'key', 'Escape');
  await waitFor('the print dialog to close', () => windows('Print').length === 0);
});

test('"Print Worksheet" sends the server\'s PDF to the print window; with the server stopped the page prints itself', { skip: !SERVER && 'no rezevo-server in this build' }, async () => {
  // A generated company on the test server; its admin signs in through the sign-in form.
  const seeded = execFileSync(SERVER, ['--data-dir', dirs.server, 'seed-demo', '--company', 'Desk Print',
    '--customers', '20', '--ledger-rows', '500'], { encoding: 'utf8' });
  const [, email, password] = /admin: (\S+) {2}(\S+)/.exec(seeded);
  await waitFor('the sign-in form', () => program.run("return Boolean(document.getElementById('loginform'))"));
  await program.run(`document.getElementById('email').value = ${JSON.stringify(email)};
    document.getElementById('password').value = ${JSON.stringify(password)};
    document.getElementById('loginform').requestSubmit();`);
  await waitFor('the first sync', () => program.run('return Boolean(BL.S.lastSync) && BL.worksheets().some((w) => w.jobs.length > 0)'));
  // The Schedule's "Print Worksheet" on the open worksheet.
  const sheet = await program.run(`const ws = BL.worksheets().find((w) => w.jobs.length > 0);
    UI.ws = ws.uuid;
    const button = document.createElement('button');
    button.id = 'printws-probe';
    button.dataset.act = 'printws';
    document.body.append(button);
    return ws.name;`);
  const press = () => program.run("document.getElementById('printws-probe').click()");

  await press();
  await oneWindow('Worksheet');
  const [file] = await waitFor('the worksheet PDF', () => pdfFiles().length === 1 && pdfFiles());
  const text = execFileSync('pdftotext', [join(dirs.tmp, file), '-'], { encoding: 'utf8' });
  assert.match(text, new RegExp(`Worksheet: ${sheet}`));
  assert.match(text, /Page 1 of \d+/);
  const dialog = await oneWindow('Print');
  x('xdotool', 'windowfocus', '--sync', String(Number(dialog.id)));
  x('xdotool', 'key', 'Escape');
  await waitFor('the print window to close', () => windows('Worksheet').length === 0);
  await waitFor('the temporary PDF to be deleted', () => pdfFiles().length === 0);

  await stop(server);
  await press();
  await waitFor('the toast', async () =>
    (await program.run("return document.getElementById('toast').textContent")) === 'No signal — printing the page instead');
  const pagePrint = await oneWindow('Print');
  assert.equal(windows('Worksheet').length, 0);
  assert.ok(await program.run("return document.querySelectorAll('#printarea .pc-page .pc-foot').length > 0"));
  x('xdotool', 'windowfocus', '--sync', String(Number(pagePrint.id)));
  x('xdotool', 'key', 'Escape');
  await waitFor('the print dialog to close', () => windows('Print').length === 0);
});

// A real click of the X pointer on the middle of the page's element `selector`. The web view
// fills the window below anything the window puts above it.
async function clickOn(selector) {
  const [win] = windows('Orvella! Rezevo');
  const spot = await program.run(`const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2, innerHeight];`);
  const [left, top, pageHeight] = spot.map(Math.round);
  const id = String(Number(win.id));
  x('xdotool', 'windowfocus', '--sync', id);
  x('xdotool', 'mousemove', '--window', id, String(left), String(win.height - pageHeight + top));
  x('xdotool', 'click', '1');
}

const keys = (...names) => x('xdotool', 'key', '--clearmodifiers', '--delay', '60', ...names);

test('the work date\'s calendar takes real keys and clicks in the web view and keeps the day as YYYY-MM-DD', { skip: !SERVER && 'no rezevo-server in this build' }, async () => {
  // Signed in by the print test above; End of Day on a worksheet with jobs, whose bar holds the date box.
  await program.run(`document.querySelector('#nav [data-view=work]').click();
    UI.ws = BL.worksheets().find((w) => w.jobs.length > 0).uuid;
    document.querySelector('[data-act=eod]').click();`);
  await waitFor('the End of Day bar', () => program.run("return Boolean(document.querySelector('.eodbar #wd'))"));
  const state = () => program.run(`const box = document.getElementById('wd');
    return { shown: box.value, day: box.dataset.day, workDate: UI.date, calendar: Boolean(document.querySelector('.datecal')),
             focus: document.activeElement?.dataset.calday ?? document.activeElement?.id ?? '' };`);
  const day = (iso, by = 0) => {
    const d = new Date(`${iso}T12:00:00Z`);
    d.setUTCDate(d.getUTCDate() + by);
    return d.toISOString().slice(0, 10);
  };
  const shown = (iso) => iso.split('-').reverse().join('/');
  const today = (await state()).day;

  // the web view's fonts are a little wider than Chromium's: dates and a row's buttons still keep one line
  assert.deepEqual(await program.run(`const lines = (el) => new Set([...el.getClientRects()].map((r) => Math.round(r.top))).size;
    const texts = (sel) => [...document.querySelectorAll(sel)].map((td) => { const range = document.createRange(); range.selectNodeContents(td); return lines(range); });
    return { dates: Math.max(...texts('#sheetPanel td.c-due'), ...texts('#sheetPanel td.c-last')),
             buttons: Math.max(...[...document.querySelectorAll('#sheetPanel td.c-act')].map((td) => lines({ getClientRects: () => [...td.querySelectorAll('.btn')].map((b) => b.getBoundingClientRect()) }))) };`),
  { dates: 1, buttons: 1 });

  // the keyboard: the calendar opens on the work date with the focus on it; a day and a week on, Enter picks
  await clickOn('[data-datepick=wd]');
  await waitFor('the calendar with the focus on the work date', async () => (await state()).focus === today);
  keys('Right', 'Down', 'Return');
  const byKeys = day(today, 8);
  await waitFor('the day picked with the keys', async () => (await state()).day === byKeys);
  assert.deepEqual(await state(), { shown: shown(byKeys), day: byKeys, workDate: byKeys, calendar: false, focus: 'wd' });

  // the mouse: the next month, then its 3rd
  await clickOn('[data-datepick=wd]');
  await waitFor('the calendar', async () => (await state()).calendar);
  const month = await program.run("return document.querySelector('.datecal .calmonth').textContent");
  await clickOn('.datecal [data-calstep="1"]');
  await waitFor('the next month', async () =>
    (await program.run("return document.querySelector('.datecal .calmonth')?.textContent")) !== month);
  const third = await program.run("return document.querySelector('.datecal [data-calday$=\"-03\"]:not(.calout)').dataset.calday");
  await clickOn(`.datecal [data-calday="${third}"]`);
  await waitFor('the day picked with the mouse', async () => (await state()).day === third);
  assert.deepEqual(await state(), { shown: shown(third), day: third, workDate: third, calendar: false, focus: 'wd' });

  // Escape closes the calendar and leaves the day as it was
  await clickOn('[data-datepick=wd]');
  await waitFor('the calendar', async () => (await state()).calendar);
  keys('Left', 'Escape');
  await waitFor('the calendar to close', async () => !(await state()).calendar);
  assert.equal((await state()).day, third);
  await program.run("document.querySelector('[data-act=eodcancel]').click()");
});

test('a PDF that never loads is handed to the default viewer after 5 seconds and kept', async () => {
  // Only the signature: accepted by the shell, but no document to show or print.
  await program.run("return RezevoShell.invoke('print_pdf', new TextEncoder().encode('%PDF-'))");
  await oneWindow('Worksheet');
  const [file] = pdfFiles();
  await waitFor('the hand-over', () => existsSync(opened) && windows('Worksheet').length === 0);
  assert.equal(readFileSync(opened, 'utf8'), `${join(dirs.tmp, file)}\n`);
  assert.deepEqual(pdfFiles(), [file]);
  rmSync(join(dirs.tmp, file));
});

test('a second start restores the size and place of the last run', async () => {
  const [win] = windows('Orvella! Rezevo');
  x('xdotool', 'windowsize', String(Number(win.id)), '1300', '900');
  x('xdotool', 'windowmove', String(Number(win.id)), '40', '30');
  await waitFor('the new geometry', () => {
    const [now] = windows('Orvella! Rezevo');
    return now.width === 1300 && now.height === 900 && now.x === 40 && now.y === 30;
  });
  await program.quit();
  program = new Program();
  await program.ready();
  const again = await oneWindow('Orvella! Rezevo');
  assert.deepEqual([again.width, again.height, again.x, again.y], [1300, 900, 40, 30]);

  // A picture of the running program for people to look at, once the page has painted.
  await program.run('await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  await sleep(3000);
  x('import', '-window', 'root', join(OUT, 'shell-window.png'));
});
