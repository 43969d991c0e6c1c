// Names of colleagues on the open worksheet that this device does not know
// yet: who ticked its jobs and who holds it. Each question is asked once per
// run; a failed one is forgotten so a later redraw asks again.

import { renderSoon } from '../frame/render.js';
import { UI, isAdmin, me } from '../frame/state.js';

const asked = new Set();

function unknownPeople(w, self) {
  const ids = new Set(w.holders.map(String));
  for (const job of w.jobs) {
    for (const e of BL.eventsAll(job)) if (BL.isTick(e.data) && e.data.actor != null) ids.add(String(e.data.actor));
  }
  return [...ids].filter((id) => id !== self && BL.name(id) == null).sort();
}

export function ensureNames() {
  const session = me();
  if (!session || UI.view !== 'work') return;
  const w = BL.worksheets().find((x) => x.uuid === UI.ws);
  if (!w) return;
  const unknown = unknownPeople(w, String(session.user_id));
  if (!unknown.length) return;
  const admin = isAdmin();
  const key = `${admin ? 'users' : w.uuid}:${unknown.join(',')}`;
  if (asked.has(key)) return;
  asked.add(key);
  // an admin may list everybody; a worker only the people of the worksheet
  Promise.resolve()
    .then(() => (admin ? BL.users() : BL.people(w.uuid)))
    .then(
      () => renderSoon(),
      () => asked.delete(key),
    );
}

// The names this device knows, for the screen key of a screen that shows them.
export const namesKey = () => Object.entries(BL.S.names).map(([id, name]) => `${id}:${name}`).join(',');
