// The server's administrative commands on a test server's data folder.

import { spawn } from 'node:child_process';
import { SERVER_BIN } from './harness.mjs';

export function serverCommand(server, args, input = '') {
  return new Promise((resolve, reject) => {
    const proc = spawn(SERVER_BIN, ['--data-dir', server.dataDir, ...args], { stdio: ['pipe', 'pipe', 'pipe'] });
    let out = '';
    proc.stdout.on('data', (d) => (out += d));
    proc.stderr.on('data', (d) => (out += d));
    proc.on('error', reject);
    proc.on('exit', (code) => (code === 0 ? resolve(out) : reject(new Error(`${args[0]} failed (${code}): ${out}`))));
    proc.stdin.end(input);
  });
}

let serial = 0;

// A company with one admin, made without e-mail.
export async function adminCompany(server, label = 'Forms') {
  serial += 1;
  const tag = `${Date.now().toString(36)}${serial}`;
  const a = { company: `${label} ${tag}`, name: 'Pat Owner', email: `pat.${tag}@example.com`, password: 'correct horse battery' };
  await serverCommand(server, ['create-company', '--name', a.company, '--admin-name', a.name, '--email', a.email, '--password-stdin'], `${a.password}\n`);
  return a;
}
