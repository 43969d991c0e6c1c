// The page's own printable copy of a print model (`printHTML`): the head, then
// per section its heading and a table of the jobs. `paginate` cuts it into pages.

import { esc } from '../../app/frame/esc.js';

const COLUMNS = ['done', 'dueDate', 'jobDetails', 'balance', 'price', 'due', 'collected'];
const COLUMN_CLASS = { done: 'pc-done', balance: 'pc-num', price: 'pc-num', due: 'pc-num' };
const WIDTHS = [42, 112, null, 62, 62, 62, 78];

const colgroup = () =>
  `<colgroup>${WIDTHS.map((w) => (w ? `<col style="width:${w}px">` : '<col>')).join('')}</colgroup>`;

function head(model) {
  const L = model.labels;
  return `<div class="pc-head">
  <div class="pc-left">
    <div class="pc-title">${esc(L.title)}</div>
    <div class="pc-tot"><b>${esc(L.totalJobs)}</b> ${esc(model.totalJobs)}</div>
    <div class="pc-tot"><b>${esc(L.totalValue)}</b> ${esc(model.totalValue)}</div>
  </div>
  <div class="pc-right">
    <div class="pc-brand"><b>Orvella</b><span> Rezevo</span></div>
    <div class="pc-printed"><b>${esc(L.printedOn)}</b> ${esc(model.printed)}</div>
  </div>
</div>`;
}

function details(row, L) {
  const lines = [`<b>${esc(row.name)}</b>`, esc(row.addr)];
  lines.push(`${row.phone ? `${esc(row.phone)} ` : ''}- ${esc(L.lastDone)}${esc(row.last)}`);
  if (row.callAhead) lines.push(esc(row.callAhead));
  if (row.notes) lines.push(esc(L.notes), esc(row.notes));
  return lines.join('<br>');
}

function balance(row, L) {
  if (row.owed) return `<b class="pc-owed">${esc(row.balance)}</b>`;
  if (row.credit) return `<b class="pc-cr">${esc(row.balance)}<br>${esc(L.cr)}</b>`;
  return esc(row.balance);
}

function rowHTML(row, model) {
  const L = model.labels;
  return `<tr>
  <td class="pc-done"><span class="pc-box"></span></td>
  <td>${esc(row.due)}<br>${esc(row.round)}<br>${esc(row.service)}</td>
  <td>${details(row, L)}</td>
  <td class="pc-num">${balance(row, L)}</td>
  <td class="pc-num">${esc(row.price)}</td>
  <td class="pc-num">${esc(row.dueAmt)}</td>
  <td>${esc(model.symbol)}&nbsp;<span class="pc-line"></span></td>
</tr>`;
}

function noJobs(L) {
  return `<tr><td></td><td></td><td>${esc(L.noJobs)}</td><td></td><td></td><td></td><td></td></tr>`;
}

function section(s, model) {
  const L = model.labels;
  const heads = COLUMNS.map((c) => `<th${COLUMN_CLASS[c] ? ` class="${COLUMN_CLASS[c]}"` : ''}>${esc(L[c])}</th>`);
  const rows = s.rows.length ? s.rows.map((r) => rowHTML(r, model)).join('') : noJobs(L);
  return `<section class="pc-sec">
<h2 class="pc-sh">${esc(T('Worksheet: {name}', { name: s.name }))}</h2>
<table class="pc-t">${colgroup()}<thead><tr>${heads.join('')}</tr></thead><tbody>${rows}</tbody></table>
</section>`;
}

export function printHTML(model) {
  return `<div class="pc">${head(model)}${model.sections.map((s) => section(s, model)).join('')}</div>`;
}
