// Shared set-up for browser tests: a real rezevo-server on a free loopback
// port with temporary data and mail folders, serving the built hosted client,
// and headless Chromium with a fresh profile.

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const SERVER_BIN = process.env.REZEVO_SERVER_BIN || join(root, 'build/bin/rezevo-server');
export const CLIENT_WEB = process.env.REZEVO_CLIENT_WEB || join(root, 'build/client-web');
const CHROMIUM = process.env.REZEVO_CHROMIUM || '/usr/bin/chromium';

// Why the browser tests cannot run here, or false when they can.
export function skipReason() {
  if (!existsSync(SERVER_BIN)) return `rezevo-server not found at ${SERVER_BIN} (set REZEVO_SERVER_BIN)`;
  if (!existsSync(join(CLIENT_WEB, 'index.html'))) return `built web client not found at ${CLIENT_WEB} (set REZEVO_CLIENT_WEB)`;
  if (!existsSync(CHROMIUM)) return `chromium not found at ${CHROMIUM}`;
  return false;
}

export async function until(what, fn, { timeout = 20000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

function freePort() {
  return new Promise((res, rej) => {
    const s = createServer();
    s.once('error', rej);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => res(port));
    });
  });
}

async function healthy(url) {
  try {
    return (await fetch(`${url}/healthz`)).ok;
  } catch {
    return false;
  }
}

// Starts the server; `stop` and `start` let a test take it away and back on the same port.
export async function startServer(extraArgs = []) {
  const dir = mkdtempSync(join(tmpdir(), 'rezevo-e2e-'));
  const dataDir = join(dir, 'data');
  const mailDir = join(dir, 'mail');
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  let proc = null;
  let log = '';
  const server = {
    url,
    dataDir,
    mailDir,
    log: () => log,
    async start() {
      proc = spawn(SERVER_BIN, ['--listen', `127.0.0.1:${port}`, '--data-dir', dataDir, '--mail-dir', mailDir,
        '--public-url', url, '--client-dir', CLIENT_WEB, ...extraArgs], { stdio: ['ignore', 'pipe', 'pipe'] });
      proc.stdout.on('data', (d) => (log += d));
      proc.stderr.on('data', (d) => (log += d));
      const exited = new Promise((r) => proc.once('exit', r));
      await until('the server to answer', async () => {
        if (proc.exitCode !== null) throw new Error(`rezevo-server exited: ${log}`);
        return healthy(url);
      }, { timeout: 30000 });
      server.exited = exited;
    },
    // SIGKILL stands for a crash: the server gets no chance to finish anything.
    async stop(signal = 'SIGTERM') {
      if (!proc || proc.exitCode !== null || proc.signalCode !== null) return;
      proc.kill(signal);
      await server.exited;
    },
    async close() {
      await server.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  await server.start();
  return server;
}

const BROWSER_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const VIEWPORT = { width: 1240, height: 860 };

// `serviceWorkers: 'block'` keeps the offline cache out of a test whose route stubs must see
// every request the page makes.
export async function launchBrowser({ serviceWorkers = 'allow' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'rezevo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    serviceWorkers,
    headless: true,
    viewport: VIEWPORT,
    args: BROWSER_ARGS,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return {
    context,
    page,
    errors,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One browser with `count` contexts that share nothing, as separate devices would.
export async function launchDevices(count) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: BROWSER_ARGS });
  const devices = [];
  for (let i = 0; i < count; i += 1) {
    const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    devices.push({ context, page, errors });
  }
  return { devices, close: () => browser.close() };
}

export function decodeBody(raw) {
  const [head, ...rest] = raw.split(/\r?\n\r?\n/);
  let body = rest.join('\n\n');
  if (/content-transfer-encoding:\s*quoted-printable/i.test(head)) {
    body = body.replace(/=\r?\n/g, '').replace(/=([0-9A-F]{2})/gi, (_, h) => String.fromCharCode(parseInt(h, 16)));
  } else if (/content-transfer-encoding:\s*base64/i.test(head)) {
    body = Buffer.from(body.replace(/\s+/g, ''), 'base64').toString('utf8');
  }
  return `${head}\n\n${body}`;
}

// The first link in any mail to `to` whose address carries the given parameter.
export async function mailedLink(mailDir, to, param) {
  return until(`an e-mail to ${to} with a ${param} link`, () => {
    if (!existsSync(mailDir)) return null;
    for (const f of readdirSync(mailDir).sort()) {
      if (f.startsWith('.')) continue; // still being written: the server renames it when done
      const text = decodeBody(readFileSync(join(mailDir, f), 'utf8'));
      if (!text.toLowerCase().includes(to.toLowerCase())) continue;
      const m = text.match(new RegExp(`https?://[^\\s"<>]*[?&]${param}=[A-Za-z0-9_\\-.%]+`));
      if (m) return m[0];
    }
    return null;
  });
}
