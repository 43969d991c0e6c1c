// Every browser benchmark still runs and prints its ratio lines: each is run once on a
// tiny company (REZEVO_BENCH_TINY=1), where its targets are not enforced.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { describe, test } from 'node:test';
import { skipReason } from './support/harness.mjs';

const run = promisify(execFile);
const BENCH = join(dirname(fileURLToPath(import.meta.url)), '..', 'bench');

// A line with a ratio ("1.23x") for each file; a benchmark not listed here fails the test.
const RATIO_LINES = {
  'drawer.bench.mjs': [/first drawer open.* \d+\.\d+x the request/],
  'model.bench.mjs': [/model build after a change .* \d+\.\d+x floor/],
  'outbox.bench.mjs': [/per-change cost at \d+ is \d+\.\d+x the cost at \d+/],
  'schedule.bench.mjs': [/sync of one record and redraw .* \d+\.\d+x the build/],
  'search.bench.mjs': [/keystroke to results drawn .* (\d+\.\d+|Infinity)x the pass/],
  'signin.bench.mjs': [/usable Schedule .* \d+\.\d+x the last page/, /one value per page .* \d+\.\d+x one per record/,
    /per-change time at \d+ is \d+\.\d+x that at \d+/],
  'sync.bench.mjs': [/sign-in to records stored .* \d+\.\d+x floor/],
};

// The soak test of offline sync is long by design and kept out of ./dev test; it prints counts, not ratios.
const LONG = new Set(['soak.bench.mjs']);

describe('the browser benchmarks on a tiny company', { skip: skipReason() }, () => {
  const files = readdirSync(BENCH).filter((f) => f.endsWith('.bench.mjs') && !LONG.has(f)).sort();
  test('each benchmark has its ratio lines listed', () => assert.deepEqual(files, Object.keys(RATIO_LINES).sort()));
  for (const file of files) {
    test(file, async () => {
      const { stdout } = await run(process.execPath, [join(BENCH, file)], { env: { ...process.env, REZEVO_BENCH_TINY: '1' }, timeout: 240000 });
      for (const line of RATIO_LINES[file] ?? []) assert.match(stdout, line);
    });
  }
});
