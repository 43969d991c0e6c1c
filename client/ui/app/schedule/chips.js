// What a worksheet row says about its ticks: the done and not-done chips,
// each with who ticked and whether it is still sending or signed off.

import { esc } from '../frame/esc.js';
import { ICON } from '../frame/icons.js';
import { who } from '../display/index.js';

// The first done and first not-done tick among those that count.
export function rowTicks(ticks) {
  return {
    done: ticks.find((t) => t.data.kind === 'complete') ?? null,
    skip: ticks.find((t) => t.data.kind === 'skip') ?? null,
  };
}

function stateChip(tick) {
  if (tick.local) return ` <span class="chip sending">${esc(T('sending…'))}</span>`;
  if (tick.data.signoff != null) return ` <span class="chip">${ICON.lock}${esc(T('signed off'))}</span>`;
  return '';
}

function doneChip(tick) {
  const at = tick.at ? new Date(tick.at) : new Date();
  const text = `${who(tick.data.actor)} ${fmtClock(at)}`;
  return ` <span class="chip ok">${ICON.tick}${esc(text)}</span>${stateChip(tick)}`;
}

function skipChip(tick) {
  const by = tick.data.actor != null ? ` · ${who(tick.data.actor)}` : '';
  return ` <span class="chip skip">${esc(T('Not done') + by)}</span>${stateChip(tick)}`;
}

export function tickChips({ done, skip }) {
  return (done ? doneChip(done) : '') + (skip ? skipChip(skip) : '');
}

// The row's background: its due class, then done or not done.
export const rowClasses = (dueCls, { done, skip }) => [dueCls, done ? 'done' : '', skip ? 'skip' : ''].filter(Boolean).join(' ');
