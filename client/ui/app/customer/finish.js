// After a history entry was corrected or deleted on the server: fresh
// balances and records, the next-due knock-on of a carried-over visit, every
// view of the history redrawn, and a toast offering Undo once.

import { ukdate } from '../display/index.js';
import { raiseHistory } from '../payments/history.js';
import { UI } from '../frame/state.js';
import { closeHistoryEdit } from './closeedit.js';
import { renderJobHistoryBody } from './jobhist.js';
import { reconcileNextDue, restoreNextDue } from './nextdue.js';

const CAPITAL = { charge: 'Visit', payment: 'Payment', adjustment: 'Adjustment' };
export const capitalKind = (kind) => T(CAPITAL[kind] ?? kind);

export const failureText = (e, fallback) => (e?.offline ? T('No signal: try again when you have one.') : e?.message || fallback);

async function refresh() {
  try {
    await BL.loadLedger();
    await BL.sync();
  } catch {
    // the balances banner and the sync bar say what failed
  }
}

// Redraws everything that shows history after a change to `row`.
export async function afterHistory(row) {
  refresh();
  const cu = row?.cust;
  if (cu != null) {
    const ledger = await BL.oldLedger(cu);
    // a dialog shows this customer's history only when the drawer shows no one else's
    if (UI.drawer === cu || (UI.modal && UI.drawer == null)) UI.dh = ledger;
  }
  globalThis.render(true); // the drawer too
  raiseHistory();
  if (UI.histJob != null) renderJobHistoryBody(UI.histJob);
}

async function undo(audit, row, moved) {
  try {
    await BL.historyUndo(audit);
  } catch (e) {
    toast(failureText(e, T('Could not undo')));
    return;
  }
  if (moved) restoreNextDue(moved);
  afterHistory(row);
  toast(T('Change undone'));
}

// `text` is the toast's "… updated" or "… deleted"; `lastBefore` the job's
// last done date before the change, when the next-due check applies.
export async function finishChange(row, answer, text, { checkNextDue, lastBefore }) {
  await refresh();
  const carriedVisit = row.ent === 'ledger_entry' && row.kind === 'charge' && row.job != null;
  const moved = carriedVisit && checkNextDue ? reconcileNextDue(row.job, lastBefore) : null;
  closeHistoryEdit();
  afterHistory(row);
  const message = moved ? `${text} — ${T('next due now {date}', { date: ukdate(moved.next) })}` : text;
  const audit = answer?.audit;
  if (audit) toastUndo(message, () => undo(audit, row, moved));
  else toast(message);
}
