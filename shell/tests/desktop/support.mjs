// What the desktop tests share: child processes, a private Xvfb, X window lookups, a real
// rezevo-server, and the program driven through its test driver.
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Generous time-outs: the machine may be busy compiling beside the test.
export async function waitFor(what, probe, timeoutMs = 90_000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await probe();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    await sleep(250);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

// A temporary root with the named folders in it.
export function scratch(prefix, names) {
  const root = mkdtempSync(join(tmpdir(), prefix));
  const dirs = Object.fromEntries(names.map((d) => [d, join(root, d)]));
  Object.values(dirs).forEach((d) => mkdirSync(d, { recursive: true }));
  return { root, dirs };
}

const children = new Set();

export function start(cmd, args, opts = {}) {
  const child = spawn(cmd, args, opts);
  children.add(child);
  child.on('exit', () => children.delete(child));
  return child;
}

export async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
  await gone;
  clearTimeout(timer);
}

// Stops every child started here, the newest first.
async function stopAll() {
  for (const child of [...children].reverse()) await stop(child);
}

// Stops everything, then removes the test's folders; the web view's helper
// processes may still be finishing their last writes.
export async function stopAllAndRemove(root) {
  await stopAll();
  await waitFor('the temporary folders to be removed', () => {
    rmSync(root, { recursive: true, force: true });
    return true;
  }, 20_000);
}

// Xvfb picks a free display itself and reports its number on fd 3.
export async function startXvfb(screen) {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen.width}x${screen.height}x24`,
    '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    xvfb.stdio[3].once('data', (d) => resolve(`:${String(d).trim()}`));
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
  });
}

// Runs an X tool on the display and answers its output.
export const xtool = (display, cmd, ...args) => execFileSync(cmd, args, {
  env: { ...process.env, DISPLAY: display },
  encoding: 'utf8',
  stdio: ['ignore', 'pipe', 'ignore'],
});

// Top-level windows by title: [{ id, title, width, height, x, y }].
export function windows(display, title) {
  const found = [];
  for (const line of xtool(display, 'xwininfo', '-root', '-children').split('\n')) {
    const m = line.match(/^\s+(0x[0-9a-f]+) "(.*)": .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
    if (!m || m[2] !== title) continue;
    let info;
    try {
      info = xtool(display, 'xwininfo', '-id', m[1]);
    } catch {
      continue;  // closed while we looked
    }
    if (!/Map State: IsViewable/.test(info)) continue;
    const num = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
    found.push({
      id: m[1],
      title,
      width: num('Width'),
      height: num('Height'),
      x: num('Absolute upper-left X'),
      y: num('Absolute upper-left Y'),
    });
  }
  return found;
}

// A real rezevo-server on the port the test program talks to; `log` holds its access log.
export async function startServer(binary, port, args) {
  const child = start(binary, ['--listen', `127.0.0.1:${port}`, ...args], {
    stdio: ['ignore', 'inherit', 'pipe'],
  });
  const log = [];
  createInterface({ input: child.stderr }).on('line', (line) => log.push(line));
  // A server that cannot start says why at once, rather than after the whole wait.
  const exited = new Promise((_, reject) => child.once('exit', (code) => {
    reject(new Error(`the server exited (${code}):\n${log.join('\n')}`));
  }));
  await Promise.race([
    waitFor('the server', async () => (await fetch(`http://127.0.0.1:${port}/healthz`)).ok),
    exited,
  ]);
  return { child, log };
}

// The program with its test driver: `run(body)` runs an async function body in the page.
export class Program {
  constructor({ path, display, dirs, env = {} }) {
    this.display = display;
    this.child = start(path, [], {
      env: {
        PATH: `${dirs.bin}:${process.env.PATH}`,
        DISPLAY: display,
        HOME: dirs.home,
        XDG_CONFIG_HOME: dirs.config,
        XDG_DATA_HOME: dirs.data,
        XDG_CACHE_HOME: dirs.cache,
        TMPDIR: dirs.tmp,
        LANG: 'C.UTF-8',
        MESA_SHADER_CACHE_DISABLE: 'true',
        ...env,
      },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.waiting = [];
    createInterface({ input: this.child.stdout }).on('line', (line) => this.waiting.shift()?.(line));
  }

  run(body) {
    return new Promise((resolve, reject) => {
      this.waiting.push((line) => {
        if (line.startsWith('OK ')) resolve(line === 'OK undefined' ? undefined : JSON.parse(line.slice(3)));
        else reject(new Error(line.replace(/^ERR /, '')));
      });
      this.child.stdin.write(`${body.replace(/\n/g, ' ')}\n`);
    });
  }

  ready() {
    return waitFor('the embedded page', () =>
      this.run("return location.href === 'rezevo://localhost/index.html' && document.readyState === 'complete'"),
    120_000);
  }

  async quit() {
    const gone = new Promise((resolve) => this.child.once('exit', resolve));
    const [win] = windows(this.display, 'Orvella! Rezevo');
    xtool(this.display, 'xdotool', 'windowfocus', '--sync', String(Number(win.id)));
    xtool(this.display, 'xdotool', 'key', '--clearmodifiers', 'ctrl+q');
    return gone;
  }
}
