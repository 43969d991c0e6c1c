// After a history entry was corrected or deleted on the server: fresh
// balances and records, every view of the history redrawn, and a toast
// offering Undo once. The server moves a job's next due date that followed
// from a corrected visit in the same request, and undo puts it back.

import { ukdate } from '../display/index.js';
import { raiseHistory } from '../payments/history.js';
import { UI } from '../frame/state.js';
import { closeHistoryEdit } from './closeedit.js';
import { renderJobHistoryBody } from './jobhist.js';

const CAPITAL = /* i18n */ { charge: 'Visit', payment: 'Payment', adjustment: 'Adjustment' };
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

async function undo(audit, row) {
  try {
    await BL.historyUndo(audit);
  } catch (e) {
    toast(failureText(e, T('Could not undo')));
    return;
  }
  afterHistory(row);
  toast(T('Change undone'));
}

// `text` is the toast's "… updated" or "… deleted"; `answer` the server's,
// with `next_due` when the change moved the job's next due date.
export async function finishChange(row, answer, text) {
  await refresh();
  closeHistoryEdit();
  afterHistory(row);
  const moved = answer?.next_due;
  const message = moved ? `${text} — ${T('next due now {date}', { date: ukdate(moved) })}` : text;
  const audit = answer?.audit;
  if (audit) toastUndo(message, () => undo(audit, row));
  else toast(message);
}
