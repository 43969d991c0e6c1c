// Self-update under Xvfb with a real feed from a real rezevo-server and real packages made by
// the release tool with a key pair made here: no banner without a newer version; a package
// with a flipped byte, one signed with another key and a feed pointing outside the updates
// folder are refused while the program keeps running; a good package installs and the program
// restarts into the new version.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  Program, scratch, sleep, startServer, startXvfb, stopAllAndRemove, waitFor, windows, xtool,
} from './support.mjs';

const SHELL = process.env.REZEVO_TEST_SHELL;
const SHELL_NEXT = process.env.REZEVO_TEST_SHELL_NEXT;
const VERSION = process.env.REZEVO_TEST_VERSION;
const NEXT = process.env.REZEVO_TEST_NEXT_VERSION;
const SERVER = process.env.REZEVO_TEST_SERVER;
const PORT = Number(process.env.REZEVO_TEST_PORT);
const RELEASE = process.env.REZEVO_TEST_RELEASE;
const OUT = process.env.REZEVO_TEST_OUT ?? tmpdir();
const ORIGIN = `http://127.0.0.1:${PORT}`;
const PLATFORM = `linux-${{ x64: 'x86_64', arm64: 'aarch64', ia32: 'x86', arm: 'arm' }[process.arch]}`;
const FAILED = 'The update did not install. Try again, or download the app again from the website.';
mkdirSync(OUT, { recursive: true });

const { root, dirs } = scratch('rezevo-update-', [
  'home', 'config', 'data', 'cache', 'tmp', 'server', 'bin', 'updates', 'keys', 'opt', 'next',
]);
const tree = join(dirs.opt, 'orvella-rezevo');
const program = join(tree, 'bin', 'rezevo');
const feedFile = join(dirs.updates, `${PLATFORM}.json`);

let display;
let app;
let serverLog;
let goodFeed;  // the feed the release tool wrote for the newer package

const minisign = (...args) => execFileSync('minisign', args, { stdio: ['ignore', 'ignore', 'inherit'] });
const writeFeed = (feed) => writeFileSync(feedFile, JSON.stringify(feed));
const packageName = `orvella-rezevo-${NEXT}-${PLATFORM}.tar.gz`;

// The installed program as a person has it: the tree unpacked from a package.
function installTree(at, binary, version) {
  mkdirSync(join(at, 'bin'), { recursive: true });
  copyFileSync(binary, join(at, 'bin', 'rezevo'));
  execFileSync('chmod', ['755', join(at, 'bin', 'rezevo')]);
  writeFileSync(join(at, 'rezevo-package'), `version=${version}\nplatform=${PLATFORM}\n`);
}

// A picture of the main window, taken from the screen (the web view paints through the screen).
async function screenshot(name) {
  await app.run('await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  await sleep(1500);
  const [win] = windows(display, 'Orvella! Rezevo');
  xtool(display, 'import', '-window', 'root', '-crop', `${win.width}x${win.height}+${win.x}+${win.y}`,
    join(OUT, name));
}

const banner = () => app.run(`const b = document.querySelector('.banner.tip');
  return b && { text: b.querySelector('.msg').textContent, button: !!b.querySelector('[data-act=doupdate]') };`);

// Forgets the update the page found, asks the feed again and presses "Update and restart".
async function offerAndPress() {
  await app.run('UPD.found = null; UPD.err = ""; await checkUpdate(); return true');
  assert.deepEqual(await banner(), {
    text: `A new version of Orvella! Rezevo (${NEXT}) is ready.`, button: true,
  });
  await app.run("document.querySelector('[data-act=doupdate]').click(); return true");
}

before(async () => {
  for (const [name, value] of Object.entries({ SHELL, SHELL_NEXT, SERVER, RELEASE })) {
    assert.ok(value && existsSync(value), `REZEVO_TEST_${name} names an existing file`);
  }
  minisign('-G', '-W', '-p', join(dirs.keys, 'update.pub'), '-s', join(dirs.keys, 'update.key'));
  minisign('-G', '-W', '-p', join(dirs.keys, 'other.pub'), '-s', join(dirs.keys, 'other.key'));
  installTree(tree, SHELL, VERSION);
  // The newer version, packaged, signed and announced by the release tool itself.
  installTree(join(dirs.next, 'tree'), SHELL_NEXT, NEXT);
  rmSync(join(dirs.next, 'tree', 'rezevo-package'));
  execFileSync(RELEASE, ['--tree', join(dirs.next, 'tree'), '--version', NEXT, '--platform', PLATFORM,
    '--key', join(dirs.keys, 'update.key'), '--updates', dirs.updates, '--origin', ORIGIN,
    '--notes', 'Test release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  goodFeed = JSON.parse(readFileSync(feedFile, 'utf8'));
  rmSync(feedFile);  // no feed yet: the server answers 204

  display = await startXvfb({ width: 1600, height: 1000 });
  ({ log: serverLog } = await startServer(SERVER, PORT, ['--data-dir', dirs.server, '--updates-dir', dirs.updates]));
  app = new Program({
    path: program,
    display,
    dirs,
    env: { REZEVO_TEST_UPDATE_KEY: readFileSync(join(dirs.keys, 'update.pub')).toString('base64') },
  });
  await app.ready();
});

after(() => stopAllAndRemove(root));

test('the release tool wrote a signed package and a feed of the documented shape', () => {
  const sig = readFileSync(join(dirs.updates, `${packageName}.minisig`), 'utf8');
  assert.equal(goodFeed.version, NEXT);
  assert.equal(goodFeed.notes, 'Test release');
  assert.match(goodFeed.pub_date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  assert.equal(goodFeed.url, `${ORIGIN}/updates/${packageName}`);
  assert.equal(goodFeed.signature, sig);
  assert.deepEqual(goodFeed.platforms, { [PLATFORM]: { url: goodFeed.url, signature: sig } });
  assert.match(sig, new RegExp(`^trusted comment: version:${NEXT.replace(/\./g, '\\.')}\tplatform:${PLATFORM}\tfile:`, 'm'));
  minisign('-V', '-p', join(dirs.keys, 'update.pub'), '-m', join(dirs.updates, packageName));
  const listing = execFileSync('tar', ['-tzf', join(dirs.updates, packageName)], { encoding: 'utf8' });
  assert.deepEqual(listing.trim().split('\n').sort(),
    ['orvella-rezevo/', 'orvella-rezevo/bin/', 'orvella-rezevo/bin/rezevo', 'orvella-rezevo/rezevo-package']);
});

test('a feed answering 204, or offering the running version, shows no banner', async () => {
  assert.equal(await app.run('return RezevoShell.version()'), VERSION);
  // The page's own first check, 4 seconds after start.
  await waitFor('the first check', () => serverLog.some((l) => l.includes(`GET /updates/${PLATFORM}.json 204`)));
  await sleep(500);
  assert.equal(await banner(), null);

  writeFeed({ ...goodFeed, version: VERSION, platforms: undefined });
  assert.equal(await app.run('return RezevoShell.checkUpdate()'), null);
  await app.run('await checkUpdate(); return true');
  assert.equal(await banner(), null);
});

test('a flipped byte, another key and a feed pointing outside are refused; the program keeps working', async () => {
  const good = readFileSync(join(dirs.updates, packageName));
  const flipped = Buffer.from(good);
  flipped[Math.floor(flipped.length / 2)] ^= 0x01;
  writeFileSync(join(dirs.updates, 'flipped.tar.gz'), flipped);
  copyFileSync(join(dirs.updates, packageName), join(dirs.updates, 'other-key.tar.gz'));
  minisign('-S', '-s', join(dirs.keys, 'other.key'), '-m', join(dirs.updates, 'other-key.tar.gz'),
    '-t', `version:${NEXT}\tplatform:${PLATFORM}\tfile:other-key.tar.gz`);
  // A copy of the good package outside the updates folder, reachable only by escaping it.
  copyFileSync(join(dirs.updates, packageName), join(dirs.server, packageName));

  const cases = [
    ['one flipped byte', { url: `${ORIGIN}/updates/flipped.tar.gz` }],
    ['another key', {
      url: `${ORIGIN}/updates/other-key.tar.gz`,
      signature: readFileSync(join(dirs.updates, 'other-key.tar.gz.minisig'), 'utf8'),
    }],
    ['outside the updates folder', { url: `${ORIGIN}/updates/../server/${packageName}` }],
    ['another origin', { url: `http://localhost:${PORT}/updates/${packageName}` }],
  ];
  for (const [what, change] of cases) {
    writeFeed({ ...goodFeed, platforms: undefined, ...change });
    await offerAndPress();
    await waitFor(`the failure text (${what})`, async () => (await banner())?.text.endsWith(FAILED));
    assert.equal((await banner()).button, true, what);
    assert.equal(await app.run('return RezevoShell.version()'), VERSION, what);
    assert.equal(readFileSync(join(tree, 'rezevo-package'), 'utf8'), `version=${VERSION}\nplatform=${PLATFORM}\n`, what);
    assert.deepEqual(readdirSync(dirs.opt).filter((f) => !f.endsWith('.lock')), ['orvella-rezevo'], what);
  }
  // Only the two packages inside the folder were fetched; the others never left the program.
  const fetched = serverLog.filter((l) => / GET \/updates\/.*\.tar\.gz /.test(l));
  assert.equal(fetched.length, 2, fetched.join('\n'));

  // The banner with its failure text, on the sign-in screen, for people to look at.
  await screenshot('update-banner-failed.png');
});

test('a newer signed package installs and the restarted program reports the new version', async () => {
  writeFeed(goodFeed);
  const before = statSync(`/proc/${app.child.pid}/exe`).ino;
  await offerAndPress();
  // The same process, now running the installed program.
  await waitFor('the restart into the new program', () => statSync(`/proc/${app.child.pid}/exe`).ino !== before);
  await app.ready();
  assert.equal(await app.run('return RezevoShell.version()'), NEXT);
  assert.equal(readFileSync(join(tree, 'rezevo-package'), 'utf8'), `version=${NEXT}\nplatform=${PLATFORM}\n`);
  // The new program cleared away the old tree once it had started.
  await waitFor('the old tree to be removed', () =>
    readdirSync(dirs.opt).filter((f) => !f.endsWith('.lock')).join() === 'orvella-rezevo');
  // It offers no update to itself.
  assert.equal(await app.run('return RezevoShell.checkUpdate()'), null);
  await screenshot('update-restarted.png');
});
