// Following a background job of the company (a restore, an import or an
// export) on the server, once a second: only the job's own "error" or a
// definite refusal ends the wait early.

const EVERY_MS = 1000;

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
