// "Send statement" in the drawer: the server e-mails the customer their
// statement as a PDF. A customer's request keeps its name until the server
// answers, so pressing again after a lost answer sends nothing twice.

import { esc } from '../frame/esc.js';
import { toast } from '../frame/toast.js';

const pending = new Map(); // customer → the request not yet answered
const asking = new Set(); // customers whose request is on its way now

// As the server decides: the customer chose notices and a contact has an address.
export function canMailStatement(cu) {
  if (BL.get('customer', cu)?.data.notices_email !== true) return false;
  return (BL.custIdx().contact.get(cu) ?? []).some((c) => /\S@\S/.test(c.data.email ?? ''));
}

export function statementButton(cu) {
  const why = !BL.S.online ? T('You need signal for this.') : canMailStatement(cu) ? '' : T('Needs an e-mail address and notices by e-mail');
  const off = why || asking.has(cu) ? ' disabled' : '';
  const hint = why ? ` title="${esc(why)}"` : '';
  return `<button type="button" class="btn small" data-act="stmtcust" data-cu="${esc(cu)}"${off}${hint}>${esc(T('Send statement'))}</button>`;
}

export async function sendStatement(el) {
  const cu = el.dataset.cu;
  if (!cu || asking.has(cu)) return;
  if (!pending.has(cu)) pending.set(cu, BL.uuid());
  asking.add(cu);
  el.disabled = true;
  try {
    await BL.sendStatement(cu, pending.get(cu));
    pending.delete(cu);
    toast(T('The statement is on its way.'));
  } catch (err) {
    if (!err?.offline) pending.delete(cu); // refused: the next press is a new request
    toast(err?.offline ? T('You need signal for this.') : String(err?.message ?? err));
  } finally {
    asking.delete(cu);
    el.disabled = false;
  }
}
