// Every benchmark still runs and prints its ratio lines: each is run once on a tiny company
// (REZEVO_BENCH_TINY=1), where its timing targets are not enforced but a wrong result still
// fails it. The server's benchmarks are the programs in build/bench, the browser's the files
// in tests/bench.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { describe, test } from 'node:test';
import { skipReason } from './support/harness.mjs';

const run = promisify(execFile);
const HERE = dirname(fileURLToPath(import.meta.url));
const BROWSER_BENCH = join(HERE, '..', 'bench');
const SERVER_BENCH = process.env.REZEVO_BENCH_DIR || join(HERE, '..', '..', 'build', 'bench');

// The lines each benchmark must print; one not listed here fails the test.
const BROWSER_LINES = {
  'drawer.bench.mjs': [/first drawer open.* \d+\.\d+x the request/],
  'model.bench.mjs': [/model build after a change .* \d+\.\d+x floor/],
  'outbox.bench.mjs': [/per-change cost at \d+ is \d+\.\d+x the cost at \d+/],
  'schedule.bench.mjs': [/sync of one record and redraw .* \d+\.\d+x the build/],
  'search.bench.mjs': [/keystroke to results drawn .* (\d+\.\d+|Infinity)x the pass/],
  'signin.bench.mjs': [/usable Schedule .* \d+\.\d+x the last page/, /one value per page .* \d+\.\d+x one per record/,
    /per-change time at \d+ is \d+\.\d+x that at \d+/],
  // The soak test counts changes rather than timing them.
  'soak.bench.mjs': [/changes made \d+, accepted \d+, refused 0, lost 0, doubled 0/],
  'sync.bench.mjs': [/sign-in to records stored .* \d+\.\d+x floor/],
};

const SERVER_LINES = {
  backup_bench: [/^backup .* ratio \d+\.\d+/m, /^restore .* ratio \d+\.\d+/m, /memory growth from \d+ to \d+ records/],
  balances_bench: [/BM_Balances is \d+\.\d+x BM_RawBalanceAggregate/, /BM_CustomerLedgerPage is \d+\.\d+x BM_RawCustomerAggregate/],
  export_bench: [/^export .* ratio \d+\.\d+/m, /memory growth from \d+ to \d+ records/],
  load_bench: [/SQLite, 1 process .* pushes\/s .* end check: ok/, /quiet push p99 on SQLite during the flood: \d+\.\d ms/],
  print_bench: [/BM_WorksheetPdf: .* ratio \d+\.\d+/, /BM_PdfRequest: .* ratio \d+\.\d+/],
  reports_bench: [/aged-debt report .* \d+\.\d+x the aggregate/, /takings for a year .* \d+\.\d+x the aggregate/],
  sync_bench: [/BM_Pull\/0: .* raw is \d+\.\d+x faster/, /BM_Push\/0: .* raw is \d+\.\d+x faster/,
    /a compressed page costs \d+\.\d+x the uncompressed page/],
};

const tiny = { ...process.env, REZEVO_BENCH_TINY: '1' };

function checkEach(names, lines, start) {
  test('each benchmark has its lines listed', () => assert.deepEqual(names, Object.keys(lines).sort()));
  for (const name of names) {
    test(name, async () => {
      const { stdout } = await run(...start(name), { env: tiny, timeout: 240000, maxBuffer: 1 << 24 });
      for (const line of lines[name] ?? []) assert.match(stdout, line);
    });
  }
}

describe('the browser benchmarks on a tiny company', { skip: skipReason() }, () => {
  const files = readdirSync(BROWSER_BENCH).filter((f) => f.endsWith('.bench.mjs')).sort();
  checkEach(files, BROWSER_LINES, (file) => [process.execPath, [join(BROWSER_BENCH, file)]]);
});

describe('the server benchmarks on a tiny company', {
  skip: skipReason() || (!existsSync(SERVER_BENCH) && `no benchmarks built in ${SERVER_BENCH} (set REZEVO_BENCH_DIR)`),
}, () => {
  const programs = existsSync(SERVER_BENCH) ? readdirSync(SERVER_BENCH).sort() : [];
  checkEach(programs, SERVER_LINES, (program) => [join(SERVER_BENCH, program), []]);
});
