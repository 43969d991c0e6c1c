// Following a background job of the company (a restore, an import or an
// export) on the server, once a second: only the job's own "error" or a
// definite refusal ends the wait early.

const EVERY_MS = 1000;
const IMPORT_TRIES = 900;
const RELOAD_MS = 800;

// No signal, a proxy between us and the server, or a server asking to wait.
const PASSING = new Set([429, 502, 503, 504]);

export const passing = (err) => Boolean(err?.offline) || PASSING.has(err?.status);

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Gives the finished job; throws the job's failure, a refusal, or `late`
// (an Error) after `tries` questions. `seen(job)` hears every running state.
export async function followJob(id, { tries, late, failed, seen = () => {} }) {
  for (let i = 0; i < tries; i += 1) {
    await wait(EVERY_MS);
    let job;
    try {
      job = await BL.backupJob(id);
    } catch (err) {
      if (passing(err)) continue; // counts as a try; asked again a second later
      throw err;
    }
    if (job?.state === 'done') return job;
    if (job?.state === 'error') throw new Error(job.message ? trMsg(job.message) : failed);
    seen(job ?? {});
  }
  throw new Error(late);
}

// Follows an import the server has started (`started` is its answer), says
// how many records came in, and reloads the page onto the new data. Throws as
// followJob does; the caller says the failure and unlocks its buttons.
export async function followImport(started, tell) {
  const job = await followJob(String(started?.job ?? ''), {
    tries: IMPORT_TRIES,
    late: T('The import is taking longer than expected. Reload the page in a few minutes to see whether it finished.'),
    failed: T('The import failed.'),
  });
  tell(T('Imported {n} records. Reloading...', { n: fmtInt(Number(job.result?.records) || 0) }));
  setTimeout(() => globalThis.location.reload(), RELOAD_MS);
}
