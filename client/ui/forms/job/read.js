// Reading the job fields back, and turning them into a patch or a new job.

import { say, val } from '../shared/fields.js';
import { patchOf, poundsToPence, strip } from '../shared/patch.js';
import { daysChanged, fieldsOf } from '../frequency/choice.js';
import { openedChoice, pendingChoice } from '../frequency/dialog.js';

const TICK_BOXES = ['is_oneoff', 'call_ahead', 'hide_price'];
const WHOLE = /^\d+$/;

// The job values of the open dialog, or null with the message shown.
export function readJob(dlg) {
  const price = poundsToPence(val(dlg, 'j_price') || '0');
  if (Number.isNaN(price) || price < 0) {
    say(dlg, T('Enter the price as an amount, e.g. 12.50.'));
    return null;
  }
  const dur = val(dlg, 'j_dur');
  if (dur !== '' && !WHOLE.test(dur)) {
    say(dlg, T('Duration is a whole number of minutes.'));
    return null;
  }
  const choice = pendingChoice();
  const values = {
    service: val(dlg, 'j_service'),
    round: val(dlg, 'j_round'),
    price_pence: price,
    frequency_weeks: choice.oneoff ? '' : choice.weeks,
    duration_minutes: dur === '' ? '' : Number(dur),
    status: val(dlg, 'j_status'),
    is_oneoff: choice.oneoff,
    call_ahead: val(dlg, 'j_call'),
    hide_price: val(dlg, 'j_hide'),
    call_reason: val(dlg, 'j_why'),
    description: val(dlg, 'j_desc'),
  };
  const next = dlg.querySelector('#j_next');
  if (next && !next.disabled) values.next_due = val(dlg, 'j_next');
  if (daysChanged(openedChoice(), choice)) {
    const { freq_days, freq_any, freq_week_of_month } = fieldsOf(choice);
    Object.assign(values, { freq_days, freq_any, freq_week_of_month });
  }
  return values;
}

// A tick box is sent only when it changes something, and never cleared to null.
export function jobPatch(stored, values) {
  const patch = patchOf(stored, values);
  for (const f of TICK_BOXES) {
    if (!(f in patch)) continue;
    if (patch[f] === false && !stored?.[f]) delete patch[f];
    else if (patch[f] === null) patch[f] = false;
  }
  return patch;
}

// The next place in an area: after every numbered job in it.
export function nextRoundOrder(round) {
  if (!round) return 1;
  let top = 0;
  for (const j of BL.list('job')) if (j.data.round === round) top = Math.max(top, Number(j.data.round_order) || 0);
  return top + 1;
}

// Creation time in universal time, to the second, with no zone mark.
export const createdNow = () => new Date().toISOString().slice(0, 19);

export function createJob(customer, values) {
  const fields = strip(values);
  for (const f of TICK_BOXES) if (fields[f] === false) delete fields[f];
  const id = BL.uuid();
  BL.upsert('job', id, { customer, created: createdNow(), ...fields, round_order: nextRoundOrder(fields.round) });
  return id;
}
