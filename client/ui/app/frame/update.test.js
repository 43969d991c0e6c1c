import assert from 'node:assert/strict';
import { test, beforeEach } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { UPD, checkUpdate, doUpdate, startUpdateTimer, updBanner } from './update.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));
globalThis.document = { activeElement: null, body: {}, querySelector: () => null };

let renders = 0;
let forced = 0;
globalThis.render = (force) => {
  renders += 1;
  if (force) forced += 1;
};

// A stand-in for the desktop shell's bridge: scripted answers, recorded calls.
function fakeShell({ offers = [], install = async () => {}, restart = async () => {} } = {}) {
  const calls = [];
  const shell = {
    calls,
    checkUpdate: async () => {
      calls.push('check');
      const next = offers.shift();
      if (next instanceof Error) throw next;
      return next && { ...next, downloadAndInstall: () => { calls.push(`install ${next.version}`); return install(); } };
    },
    restart: () => {
      calls.push('restart');
      return restart();
    },
  };
  globalThis.RezevoShell = shell;
  return shell;
}

beforeEach(() => {
  clearTimeout(UPD.timer);
  clearInterval(UPD.timer);
  Object.assign(UPD, { found: null, busy: false, err: '', timer: null });
  delete globalThis.RezevoShell;
  renders = 0;
  forced = 0;
});

test('outside the shell nothing is checked and no timer starts', async () => {
  await checkUpdate();
  startUpdateTimer();
  assert.equal(UPD.timer, null);
  // A bridge without the restart is not enough either.
  globalThis.RezevoShell = { checkUpdate: async () => ({ version: '9.9.9' }) };
  await checkUpdate();
  startUpdateTimer();
  assert.deepEqual([UPD.found, UPD.timer, renders], [null, null, 0]);
});

test('a check shows the first update found and keeps it; failures and no update change nothing', async () => {
  const shell = fakeShell({ offers: [null, new Error('offline'), { version: '1.0.3' }, { version: '1.0.4' }] });
  await checkUpdate();
  await checkUpdate();
  assert.deepEqual([UPD.found, renders], [null, 0]);
  await checkUpdate();
  assert.equal(UPD.found.version, '1.0.3');
  assert.deepEqual([forced, renders], [1, 1]);
  await checkUpdate();
  assert.equal(UPD.found.version, '1.0.3');
  assert.equal(renders, 1);
  assert.equal(shell.calls.length, 4);
});

test('checks 4 seconds after start, then every 6 hours, with one timer however often boot runs', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'setInterval'] });
  const shell = fakeShell({ offers: [null, null, null] });
  startUpdateTimer();
  startUpdateTimer();
  t.mock.timers.tick(3999);
  assert.equal(shell.calls.length, 0);
  t.mock.timers.tick(1);
  assert.equal(shell.calls.length, 1);
  t.mock.timers.tick(6 * 3600 * 1000 - 1);
  assert.equal(shell.calls.length, 1);
  t.mock.timers.tick(1);
  assert.equal(shell.calls.length, 2);
  t.mock.timers.tick(6 * 3600 * 1000);
  assert.equal(shell.calls.length, 3);
});

test('installing shows the download banner, then restarts', async () => {
  let finish;
  const shell = fakeShell({ offers: [{ version: '1.0.3' }], install: () => new Promise((r) => { finish = r; }) });
  await checkUpdate();
  const updating = doUpdate();
  assert.equal(UPD.busy, true);
  assert.match(updBanner(), /Downloading the new version…/);
  assert.doesNotMatch(updBanner(), /data-act="doupdate"/);
  await doUpdate();  // a second press while installing does nothing
  await checkUpdate();  // nor does a check
  finish();
  await updating;
  assert.deepEqual(shell.calls, ['check', 'install 1.0.3', 'restart']);
});

test('a failed install keeps the banner with its failure text, and the button tries again', async () => {
  let fail = true;
  const shell = fakeShell({
    offers: [{ version: '1.0.3<b>' }],
    install: async () => { if (fail) throw new Error('The package was signed with another key.'); },
  });
  await checkUpdate();
  await doUpdate();
  assert.equal(UPD.busy, false);
  assert.equal(UPD.err, 'The update did not install. Try again, or download the app again from the website.');
  const banner = updBanner();
  assert.match(banner, /A new version of Orvella! Rezevo \(1\.0\.3&lt;b&gt;\) is ready\./);
  assert.match(banner, /<span class="err">The update did not install\. Try again, or download the app again from the website\.<\/span>/);
  assert.match(banner, /data-act="doupdate">Update and restart</);
  fail = false;
  await doUpdate();
  assert.deepEqual(shell.calls, ['check', 'install 1.0.3<b>', 'install 1.0.3<b>', 'restart']);
  assert.equal(UPD.err, '');
});
