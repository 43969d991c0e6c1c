// The marker of a job whose last payment came by GoCardless.

import { esc } from '../frame/esc.js';
import { ukdate } from './dates.js';

const ARROWS =
  '<path d="M12.5 5.5A5 5 0 0 0 3.2 4.2M1.5 8.5a5 5 0 0 0 9.3 1.3" /><path d="M3 1.5v2.9h2.9M11 12.5V9.6H8.1" />';

export function gcIcon(jobId) {
  const paid = BL.lastPaymentOf(jobId);
  if (!paid || !BL.isGoCardless(paid.method)) return '';
  const title = T('Last payment by GoCardless — {date}', { date: ukdate(paid.date) });
  return `<svg class="gc" width="14" height="14" viewBox="0 0 14 14" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" role="img" aria-label="${esc(T('Last paid by GoCardless'))}"><title>${esc(title)}</title>${ARROWS}</svg>`;
}
