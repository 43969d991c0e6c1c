// REZEVO_BENCH_TINY=1: a benchmark runs once on a tiny company, so a test can check in
// seconds that it still runs and prints its lines. Its targets then mean nothing and are
// not enforced.

export const TINY = process.env.REZEVO_BENCH_TINY === '1';

// `full` normally, `tiny` in a tiny run.
export const sized = (full, tiny) => (TINY ? tiny : full);

// Marks the run failed when a target was missed, except in a tiny run.
export function missedTarget(missed) {
  if (missed && !TINY) process.exitCode = 1;
}
