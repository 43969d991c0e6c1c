// The Areas table: one row per shown job, in round order.

import { freqLabel } from '../../app/display/frequency.js';
import { paidOn } from '../../app/display/money.js';
import { ICON } from '../../app/frame/icons.js';

const BALLOON = `<svg viewBox="0 0 16 16" width="13" height="13" aria-hidden="true"><path d="M2 3.5A1.5 1.5 0 0 1 3.5 2h9A1.5 1.5 0 0 1 14 3.5v6a1.5 1.5 0 0 1-1.5 1.5H7l-3.2 2.6a.4.4 0 0 1-.6-.3V11h0A1.5 1.5 0 0 1 2 9.5z" fill="currentColor"/></svg>`;

const COLUMNS = /* i18n */ {
  'c-cust': 'Customer',
  'c-addr': 'Address',
  'c-freq': 'Frequency',
  'c-price': 'Price',
  'c-last': 'Last done',
  'c-next': 'Next due',
  'c-owes': 'Owes',
};

function customerCell(job, name) {
  const status = TS(job.status || '') || '—';
  const why = job.call_reason || T('Requires a text');
  const call = job.call_ahead ? `<span class="callbadge" title="${esc(why)}" role="img" aria-label="${esc(why)}">${BALLOON}</span>` : '';
  return `<span class="dot${job.status === 'Active' ? ' active' : ''}" title="${esc(status)}" role="img" aria-label="${esc(status)}"></span>${call}<span class="cname">${esc(name || '—')}</span>`;
}

function nextCell(next) {
  if (!next) return '—';
  return `<span class="chip num${dueClass(next) === 'over' ? ' overdue' : ''}">${esc(ukdate(next))}</span>`;
}

function owesCell(jobId, paid) {
  const bal = BL.shownBalance(jobId);
  const tick = paid ? ` <span class="chip paid" title="${esc(T('Payment recorded today'))}">${ICON.tick}</span>` : '';
  return `<span class="amt ${owesClass(bal)}">${balCell(bal)}</span>${tick}`;
}

function buttons(rec, i, count, paid) {
  const { uuid } = rec;
  const cu = esc(rec.data.customer ?? '');
  const arrow = (act, label, sign, locked) =>
    `<button type="button" class="btn small quiet" data-act="${act}" data-job="${esc(uuid)}" title="${esc(label)}" aria-label="${esc(label)}"${locked ? ' disabled' : ''}>${sign}</button>`;
  return [
    arrow('rdup', T('Move up'), '▲', i === 0),
    arrow('rddown', T('Move down'), '▼', i === count - 1),
    `<button type="button" class="btn small" data-act="opencust" data-cu="${cu}">${esc(T('Maintain'))}</button>`,
    `<button type="button" class="btn small${paid ? ' done' : ''}" data-act="rdpay" data-job="${esc(uuid)}" data-cu="${cu}">${esc(paid ? T('Paid') : T('Pay'))}</button>`,
  ].join('');
}

function rowHtml(rec, i, count, row, moved) {
  const job = rec.data;
  // a postcode is never split across lines
  const postcode = row.postcode ? `<span class="pc">${esc(row.postcode)}</span>` : '';
  const addr = [esc(row.addr), postcode].filter(Boolean).join(' · ');
  const cls = rec.uuid === moved ? ' class="moved"' : '';
  const paid = paidOn(rec.uuid, workDate());
  return `<tr data-act="editcust" data-cu="${esc(job.customer ?? '')}" data-job="${esc(rec.uuid)}"${cls}>
<td class="handle" title="${esc(T('Drag to re-order (or use ▲ ▼)'))}">${ICON.grip}</td>
<td class="c-cust">${customerCell(job, row.name)}</td>
<td class="c-addr">${addr}</td>
<td class="c-freq"><span class="chip freq">${esc(freqLabel(job))}</span></td>
<td class="c-price"><span class="amt">${esc(gbp(job.price_pence || 0))}</span></td>
<td class="c-last num">${esc(ukdate(row.last))}</td>
<td class="c-next">${nextCell(row.next)}</td>
<td class="c-owes">${owesCell(rec.uuid, paid)}</td>
<td class="c-btns">${buttons(rec, i, count, paid)}</td>
</tr>`;
}

export function tableHtml(list, moved) {
  const head = [
    `<th class="handle"><span class="sr">${esc(T('Order'))}</span></th>`,
    ...Object.keys(COLUMNS).map((cls) => `<th class="${cls}">${esc(T(COLUMNS[cls]))}</th>`),
    `<th class="c-btns"><span class="sr">${esc(T('Actions'))}</span></th>`,
  ].join('');
  const { shown } = list;
  const body = shown.length
    ? shown.map((rec, i) => rowHtml(rec, i, shown.length, list.row(rec.uuid), moved)).join('')
    : `<tr class="none"><td colspan="9">${esc(T('No jobs match.'))}</td></tr>`;
  return `<table class="grid areatable" id="rdTable"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}
