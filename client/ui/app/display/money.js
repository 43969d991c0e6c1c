// Money owed (above 0) and in credit (below 0): a credit is never shown with
// a minus sign but as the amount with the small tag "CR".

import { esc } from '../frame/esc.js';

export const money2 = (pence) => fmtAmt(Math.abs(Number(pence) || 0));

export function owesClass(pence) {
  if (pence > 0) return 'owe';
  return pence < 0 ? 'cr' : 'zero';
}

const crTag = () => `<span class="crtag" title="${esc(T('In credit'))}">${esc(T('CR'))}</span>`;

// A balance in a list (markup); `zeroText` replaces the dash for a zero balance.
export function balCell(pence, zeroText) {
  if (pence > 0) return esc(gbp(pence));
  if (pence < 0) return `${esc(gbp(-pence))} ${crTag()}`;
  return esc(zeroText ?? '—');
}

// A job's balance on a worksheet row (markup).
export function owedCell(pence) {
  if (pence > 0) return `<span class="amt owe">${esc(gbp(pence))}</span>`;
  if (pence < 0) {
    const text = T('{amount} CR', { amount: gbp(-pence) });
    return `<span class="amt cr" title="${esc(T('In credit'))}">${esc(text)}</span>`;
  }
  return '<span class="amt zero">—</span>';
}

// A balance in a sentence (plain text).
export function describeBal(pence) {
  if (pence > 0) return T('owes {amount}', { amount: gbp(pence) });
  if (pence < 0) return T('{amount} in credit', { amount: gbp(-pence) });
  return T('settled');
}

// Whether the job has a payment dated `date`, confirmed or still waiting to be
// sent (a waiting one is in its customer's events, not yet in the job's).
export function paidOn(jobId, date) {
  const customer = BL.get('job', jobId)?.data.customer;
  if (customer == null) return false;
  return BL.eventsFor(customer).some((e) => e.data.kind === 'payment' && e.data.job === jobId && e.data.entry_date === date);
}
