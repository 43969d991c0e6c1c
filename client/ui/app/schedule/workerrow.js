// The worker's worksheet row: the tick button, the due date, the details and
// what the worker may do. Only ticks dated the work date count.

import { esc } from '../frame/esc.js';
import { ICON } from '../frame/icons.js';
import { dueClass, fmtDay, paidOn, who } from '../display/index.js';
import { UI, me } from '../frame/state.js';
import { rowClasses, rowTicks, tickChips } from './chips.js';
import { dialHref } from '../display/phone.js';

const mine = (tick) => tick != null && String(tick.data.actor) === String(me()?.user_id);

function tickButton(ws, jobId, t, locked) {
  const { done, skip } = t;
  if (done) {
    const signed = done.data.signoff != null;
    const enabled = mine(done) && !signed && !locked;
    const title = signed ? T('Signed off') : mine(done) ? T('Tap to undo') : T('Ticked by {who}', { who: who(done.data.actor) });
    return `<button type="button" class="tickbtn on" data-act="untick" data-ev="${esc(done.uuid)}"${enabled ? '' : ' disabled'} title="${esc(title)}" aria-label="${esc(T('Done. Tap to undo'))}">${ICON.tick}</button>`;
  }
  const blocked = locked || (skip && (!mine(skip) || skip.data.signoff != null));
  return `<button type="button" class="tickbtn" data-act="tick" data-ws="${esc(ws)}" data-job="${esc(jobId)}"${blocked ? ' disabled' : ''} aria-label="${esc(T('Mark done'))}">${ICON.tick}</button>`;
}

function details(ws, r, t, date) {
  const where = [r.addr, r.postcode].filter(Boolean).join(', ');
  // only the words are struck through when done, not the gaps between chips
  let out = `<span class="place"><b>${esc(r.name || '—')}</b>${where ? ` — ${esc(where)}` : ''}</span>`;
  if (r.phone) out += ` <a class="tel" href="${esc(dialHref(r.phone))}">${esc(r.phone)}</a>`;
  const price = BL.effPrice(r.job, date);
  if (price) out += ` <span class="chip price">${esc(fmtAmt(price))}</span>`;
  out += tickChips(t);
  if (paidOn(r.uuid, date) || UI.paid.get(`${ws}|${date}`)?.has(r.uuid)) out += ` <span class="chip ok">${ICON.tick}${esc(T('Payment received'))}</span>`;
  for (const note of r.notes) out += `<div class="wnote">${ICON.note}${esc(note)}</div>`;
  return out;
}

function actions(ws, r, t, perms) {
  const btn = (act, label, extra) => `<button type="button" class="btn small" data-act="${act}"${extra}>${esc(label)}</button>`;
  const job = ` data-ws="${esc(ws)}" data-job="${esc(r.uuid)}" data-cu="${esc(r.customerUuid)}"`;
  let out = '';
  if (!t.done && !t.skip) out += btn('skip', T('Not done'), job);
  if (t.skip && mine(t.skip) && t.skip.data.signoff == null) out += btn('untick', T('Undo'), ` data-ev="${esc(t.skip.uuid)}"`);
  if (perms.record_payments) out += btn('wpay', T('Payment'), job);
  if (perms.edit_customers) out += btn('wedit', T('Edit'), job);
  return out;
}

export function rowHTML(ws, jobId, date, locked, perms) {
  const r = BL.row(jobId);
  if (!r) return '';
  const t = rowTicks(BL.ticks(jobId).filter((x) => x.data.entry_date === date));
  return `<tr class="wr ${rowClasses(dueClass(r.next), t)}" data-job="${esc(jobId)}">
<td class="c-tick">${tickButton(ws, jobId, t, locked)}</td>
<td class="c-due num">${esc(fmtDay(r.next))}</td>
<td class="c-det">${details(ws, r, t, date)}</td>
<td class="c-act">${locked ? '' : actions(ws, r, t, perms)}</td>
</tr>`;
}
