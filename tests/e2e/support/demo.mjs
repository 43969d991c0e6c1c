// A generated company for browser tests: `rezevo-server seed-demo` run beside
// the test's server, with the logins it prints.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { SERVER_BIN } from './harness.mjs';

const run = promisify(execFile);

// Returns { admin: {email, password}, workers: [{email, password}, ...] }.
export async function seedDemo(server, { company = 'Demo Rounds', customers = 60, staff = 1, ledgerRows = 0 } = {}) {
  const args = ['--data-dir', server.dataDir, 'seed-demo', '--company', company, '--customers', String(customers),
    '--staff', String(staff), '--ledger-rows', String(ledgerRows)];
  const { stdout } = await run(SERVER_BIN, args);
  const logins = { admin: null, workers: [], company };
  for (const line of stdout.split('\n')) {
    const m = line.match(/^\s*(admin|staff):\s+(\S+)\s+(\S+)\s*$/);
    if (!m) continue;
    const login = { email: m[2], password: m[3], company };
    if (m[1] === 'admin') logins.admin = login;
    else logins.workers.push(login);
  }
  if (!logins.admin) throw new Error(`seed-demo printed no admin login:\n${stdout}`);
  return logins;
}
