// How a failed backup request is worded, and which failures of a running
// job's state request are passing ones that the wait rides out.

// The answers any route gives when the server has no such request at all.
const NO_SUCH_ROUTE = new Set(['', 'not found', 'method not allowed']);

const serverSays = (err) => !NO_SUCH_ROUTE.has(err?.raw ?? '');

export function failureText(err) {
  if (err?.offline) return T('You need signal for this.');
  if ((err?.status === 404 || err?.status === 405) && !serverSays(err)) {
    return T('This server does not have encrypted backups yet. Update the server to the newest package, then try again. ({err})', {
      err: String(err.message ?? ''),
    });
  }
  return String(err?.message ?? err);
}

// No signal, a proxy between us and the server, or a server asking to wait.
const PASSING = new Set([429, 502, 503, 504]);

export const passing = (err) => Boolean(err?.offline) || PASSING.has(err?.status);
