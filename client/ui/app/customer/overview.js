// The customer window's Maintain tab: the same balance box, contact lines,
// history and jobs as the drawer, read-only, with the whole history listed.

import { esc } from '../frame/esc.js';
import { custInfo } from '../display/index.js';
import { balanceBox, contactHTML, custButton, historySection, jobsSection } from './pieces.js';
import { heldLedger } from './rows.js';

export function overviewHTML(cu) {
  const btn = (act, label, primary) => custButton(cu, act, label, primary);
  // inside `mact`, the adjustment opens as a box beside its button
  return `<div class="overview">
<div class="ovbal mact">${balanceBox(cu)}<div class="dbtns">${btn('paycust', T('Record payment'), true)}${btn('visitcust', T('Add visit…'))}${btn('adjcust', T('Adjust balance…'))}</div></div>
<section class="dpart"><h3 class="dsec">${esc(T('Contact'))}</h3>${contactHTML(custInfo(cu))}</section>
<section class="dpart"><h3 class="dsec">${esc(T('History'))}</h3>${historySection(cu, heldLedger(cu))}</section>
<section class="dpart">${jobsSection(cu)}</section>
</div>`;
}
