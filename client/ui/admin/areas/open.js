// Which area the screen shows: decided at the first drawing that has areas,
// then changed only by the picker, "+ Area" or the open area's removal. The
// picker's choice is remembered per device and person.

import { rememberedChoice } from '../../app/frame/remembered.js';

// undefined: not decided yet; '': the no-area group; else an area's id.
const state = { open: undefined };

const lastRound = rememberedChoice('lastRound', 'person');

// The remembered choice ('' for the no-area group), or null when none.
export const remembered = () => lastRound.get();

export const remember = (id) => lastRound.set(id);

export const setOpen = (id) => {
  state.open = id;
};

// A job whose area no longer exists is shown with the jobs that have none.
export const areaOf = (job, areaIds) => (job.round != null && areaIds.has(job.round) ? job.round : '');

// The area to show now; see the steps beside each rule.
export function chooseOpen(areas, noAreaJobs) {
  const exists = (id) => areas.some((a) => a.uuid === id);
  let open = state.open;
  if (open === undefined && areas.length) {
    const kept = remembered();
    if (kept === '' || (kept && exists(kept))) open = kept;
  }
  if (open === '' && !noAreaJobs && areas.length) open = undefined;
  if (open === undefined || (open && !exists(open))) open = areas.length ? areas[0].uuid : '';
  // with no areas yet the remembered choice still waits for them to arrive
  state.open = !areas.length && open === '' ? undefined : open;
  return open;
}

// The open area for a new customer's job: before the screen has decided, the
// area remembered on this device, else none.
export function currentRound() {
  if (state.open !== undefined) return state.open || null;
  return remembered() || null;
}
