// How a failed backup request is worded.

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
