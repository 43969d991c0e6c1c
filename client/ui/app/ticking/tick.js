// Done, not done and undo on a worksheet row: ordinary queued changes, shown
// at once with or without signal.

import { esc } from '../frame/esc.js';
import { UI, workDate } from '../frame/state.js';
import { modal } from '../frame/modal.js';
import { dateBox, dateIn } from '../kit/datebox.js';

const dayTicks = (job, date, kind) =>
  BL.ticks(job).filter((t) => t.data.entry_date === date && t.data.kind === kind);

// A done tick replaces the job's not-done tick for the same day.
export function tickDone(ws, job, date) {
  const skipped = dayTicks(job, date, 'skip')[0];
  if (skipped) BL.untick(skipped.uuid);
  BL.tick(ws, job, 'complete', { date });
}

function tick(el) {
  tickDone(el.dataset.ws || UI.ws, el.dataset.job, workDate());
}

function untick(el) {
  const id = el.dataset.ev;
  const ev = BL.get('event', id);
  if (ev?.data.signoff != null) {
    const ok = globalThis.confirm(T('This was signed off. Undoing it also puts the job’s due date back. Continue?'));
    if (!ok) return;
  }
  BL.untick(id);
}

// The chosen date goes with the tick only when it is a real choice: filled
// in, not the proposal, and after the work day. Otherwise the rule decides.
export function chosenNext(chosen, proposal, date) {
  return chosen && chosen !== proposal && chosen > date ? chosen : null;
}

export function skipDialog(ws, job, date) {
  const r = BL.row(job);
  if (!r) return;
  const proposal = DueRules.skip(r.job, BL.effectiveNext(job), date) ?? '';
  const body = `<p><b>${esc(r.name || '—')}</b> — ${esc(r.addr)}</p>
<p id="skipAsk">${esc(T('No charge. When should it come round again?'))}</p>
<p>${dateBox('skipNext', proposal, { min: date, labelledBy: 'skipAsk' })}</p>
<p class="muted">${esc(T('Leave as it is to keep it on its normal cycle.'))}</p>`;
  modal(T('Not done'), body, [
    { label: T('Cancel') },
    {
      label: T('Mark not done'),
      primary: true,
      run(box) {
        const newNext = chosenNext(dateIn(box, '#skipNext'), proposal, date);
        BL.tick(ws, job, 'skip', newNext ? { date, newNext } : { date });
      },
    },
  ]);
}

function skip(el) {
  skipDialog(el.dataset.ws || UI.ws, el.dataset.job, workDate());
}

export const tickActions = { tick, untick, skip };
