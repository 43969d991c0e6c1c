// The admin's worksheet row: eleven cells, with the chips of its ticks and
// of the payments booked to the job on the work date.

import { esc } from '../frame/esc.js';
import { ICON } from '../frame/icons.js';
import { dueClass, fmtDay, fmtDur, freqWeeks, gcIcon, owedCell } from '../display/index.js';
import { UI } from '../frame/state.js';
import { rowClasses, rowTicks, tickChips } from './chips.js';

function payChips(r, date) {
  const methods = new Set(BL.payMethods().map((pm) => pm.uuid));
  return BL.eventsAll(r.uuid)
    .filter((e) => e.data.kind === 'payment' && e.data.entry_date === date && e.data.customer === r.customerUuid)
    .map((e) => {
      const method = e.data.payment_method;
      const known = method != null && methods.has(method);
      const name = known ? TD(BL.get('payment_method', method).data.name) : T('No method');
      const title = known ? T('Click to change the amount or how it was paid') : T('No payment method recorded. Click to set it');
      const text = `${name} ${gbp(Math.abs(e.data.amount_pence || 0))}`;
      return ` <button type="button" class="chip pay${known ? '' : ' nomethod'}" data-act="payedit" data-ev="${esc(e.uuid)}" title="${esc(title)}">${ICON.tick}${esc(text)}</button>`;
    })
    .join('');
}

// The day's price as a plain-looking button that never takes the focus by itself.
export function priceCell(job, jobId, date) {
  const price = BL.effPrice(job, date);
  const dayOnly = job.day_price_pence != null && job.day_price_date === date;
  const title = dayOnly
    ? T('Price for this day only (the job’s usual price is {price}). Click to change the price for this day', { price: gbp(job.price_pence || 0) })
    : T('Click to change the price for this day');
  return `<span class="pricecell${dayOnly ? ' dayprice' : ''}">${gcIcon(jobId)}<button type="button" class="pricebtn amt" tabindex="-1" data-act="editprice" data-job="${esc(jobId)}" title="${esc(title)}">${esc(fmtAmt(price))}</button></span>`;
}

function details(r, t) {
  const callAhead = r.job.call_ahead ? `<span class="callahead" role="img" title="${esc(T('Text or call before visiting'))}" aria-label="${esc(T('Text or call before visiting'))}">${ICON.call}</span> ` : '';
  const label = r.name ? [r.addr, r.name].filter(Boolean).join(' - ') : r.addr;
  const link = `<button type="button" class="link rowlink" data-act="editjob" data-job="${esc(r.uuid)}" data-cu="${esc(r.customerUuid)}">${esc(label || '—')}</button>`;
  return callAhead + link + tickChips(t);
}

function tickCell(r, ws, done) {
  if (done) {
    const title = done.data.signoff != null ? T('Signed off') : T('Tap to undo');
    return `<button type="button" class="tickbtn on" data-act="untick" data-ev="${esc(done.uuid)}" title="${esc(title)}" aria-label="${esc(T('Done. Tap to undo'))}">${ICON.tick}</button>`;
  }
  return `<button type="button" class="tickbtn" data-act="tick" data-ws="${esc(ws)}" data-job="${esc(r.uuid)}" aria-label="${esc(T('Mark done'))}">${ICON.tick}</button>`;
}

function grip(i) {
  return `<span class="grip" title="${esc(T('Drag to re-order'))}">${ICON.grip}${i + 1}</span>`;
}

function actionsCell(r, ws, eod, t) {
  const btn = (act, label, title, extra = '') =>
    `<button type="button" class="btn small" data-act="${act}"${extra}${title ? ` title="${esc(title)}"` : ''}>${esc(label)}</button>`;
  const job = ` data-job="${esc(r.uuid)}" data-ws="${esc(ws)}" data-cu="${esc(r.customerUuid)}"`;
  if (!eod) {
    return btn('opencust', T('Maintain'), T('Open this customer\'s History'), job) + btn('rmjob', T('Remove'), T('Take this job off the worksheet'), job);
  }
  let out = btn('paysheet', T('Payment'), '', job);
  if (t.skip) out += btn('untick', T('Undo'), '', ` data-ev="${esc(t.skip.uuid)}"`);
  else if (!t.done) out += btn('skip', T('Not done'), '', job);
  return out;
}

// One row per job; ticks signed off on another day no longer count.
export function adminRowHTML(ws, jobId, i, date, eod) {
  const r = BL.row(jobId);
  if (!r) return '';
  const t = rowTicks(BL.ticks(jobId).filter((x) => x.data.signoff == null || x.data.entry_date === date));
  const cls = rowClasses(dueClass(r.next), t) + (UI.sel === jobId ? ' sel' : '');
  const dur = r.job.duration_minutes ? fmtDur(r.job.duration_minutes) : '—';
  const notes = r.notes.length ? ` title="${esc(r.notes.join(' · '))}"` : '';
  return `<tr class="wr ${cls}" data-row="${esc(jobId)}">
<td class="c-no${eod ? '' : ' grab'}">${eod ? tickCell(r, ws, t.done) : grip(i)}</td>
<td class="c-due num">${esc(fmtDay(r.next))}</td>
<td class="c-area">${esc(r.round)}</td>
<td class="c-det"${notes}><div class="det">${details(r, t)}${payChips(r, date)}</div></td>
<td class="c-svc">${esc(r.service)}</td>
<td class="c-last num">${esc(fmtDay(r.last))}</td>
<td class="c-freq">${esc(freqWeeks(r.job))}</td>
<td class="c-dur num">${esc(dur)}</td>
<td class="c-price">${priceCell(r.job, jobId, date)}</td>
<td class="c-owed">${owedCell(BL.shownBalance(jobId))}</td>
<td class="c-act">${actionsCell(r, ws, eod, t)}</td>
</tr>`;
}
