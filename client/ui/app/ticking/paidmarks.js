// Which jobs on a worker's worksheet already have a payment that day, as the
// server says: asked once per worksheet and date in each run, never an amount.
// A payment on this device marks its row by itself (`paidOn`), waiting or not.

import { UI } from '../frame/state.js';
import { render } from '../frame/render.js';

const asked = new Set();

const paidKey = (ws, date) => `${ws}|${date}`;

function markPaid(ws, date, job) {
  const key = paidKey(ws, date);
  if (!UI.paid.has(key)) UI.paid.set(key, new Set());
  UI.paid.get(key).add(job);
}

// How many marks there are: part of the worksheet's screen key, so a new mark shows.
export const paidMarkCount = () => [...UI.paid.values()].reduce((n, jobs) => n + jobs.size, 0);

const offline = () => globalThis.navigator?.onLine === false || BL.S.online === false;

export function ensurePaid(ws, date) {
  const key = paidKey(ws, date);
  if (!ws || asked.has(key) || offline()) return;
  asked.add(key);
  Promise.resolve()
    .then(() => BL.owed(ws, date))
    .then((answer) => {
      for (const [job, paid] of Object.entries(answer?.paid ?? {})) if (paid) markPaid(ws, date, job);
      render(true);
    })
    .catch(() => asked.delete(key));
}
