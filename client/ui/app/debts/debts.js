// The Debts screen: everyone who owes, grouped by area, with the total owed,
// the number of debtors and the largest debt.

import { fullAddr, ukdate } from '../display/dates.js';
import { esc } from '../frame/esc.js';
import { UI } from '../frame/state.js';
import { chosenGroup, debtGroups } from './groups.js';
import { headRow, nameCell, rowButtons } from '../kit/custrows.js';

const COLUMNS = /* i18n */ { 'c-cust': 'Customer', 'c-addr': 'Address', 'c-contact': 'Contact', 'c-last': 'Last payment', 'c-owes': 'Owes', 'c-btns': '' };

function figure(label, value, cls = '') {
  return `<div class="figure panel"><span class="figlabel">${esc(label)}</span><span class="figvalue${cls}">${esc(value)}</span></div>`;
}

function figures(groups) {
  const all = groups.flatMap((g) => g.debtors);
  const total = all.reduce((s, d) => s + d.bal, 0);
  const largest = all.reduce((m, d) => Math.max(m, d.bal), 0);
  const owed = (pence) => (pence > 0 ? ' amt owe' : ' amt');
  return `<div class="figures">${figure(T('Owed to you'), gbp(total), owed(total))}${figure(T('Debtors'), fmtInt(all.length), ' num')}${figure(T('Largest'), gbp(largest), owed(largest))}</div>`;
}

function areaBar(groups, choice) {
  const opt = (value, label) => `<option value="${esc(value)}"${value === choice ? ' selected' : ''}>${esc(label)}</option>`;
  const opts = [opt('all', T('All areas')), ...groups.map((g) => opt(g.name, g.name))].join('');
  return `<div class="debtbar"><label class="lbl" for="debtRound">${esc(T('Area'))}</label>
<select id="debtRound" class="box">${opts}</select></div>`;
}

// A cell with nothing to say shows a dash, and is left out of a phone's card.
const cell = (cls, text) => `<td class="${cls}${text ? '' : ' blank'}">${esc(text || '—')}</td>`;

function lastPaid(custId) {
  const day = BL.lastPayment(custId);
  if (!day) return '<td class="c-last blank"><span class="faint">—</span></td>';
  return `<td class="c-last" data-label="${esc(T('Last payment'))} "><span class="num">${esc(ukdate(day))}</span></td>`;
}

function rowHtml({ customer, bal, info }) {
  return `<tr data-act="editcust" data-cu="${esc(customer)}">
<td class="c-cust">${nameCell(info)}</td>
${cell('c-addr', fullAddr(info.addr, info.town))}
${cell('c-contact', info.mobile || info.phone)}
${lastPaid(customer)}
<td class="c-owes"><span class="amt owe">${esc(gbp(bal))}</span></td>
<td class="c-btns">${rowButtons(customer)}</td>
</tr>`;
}

function groupPanel(g, i) {
  const sum = `${gbp(g.total)} · ${fmtInt(g.debtors.length)}`;
  return `<section class="panel debtgroup" aria-labelledby="debtgroup${i}">
<div class="grouphead"><h2 class="panel-title" id="debtgroup${i}">${esc(g.name)}</h2><span class="amt owe">${esc(sum)}</span></div>
<div class="tablebox"><table class="grid custtable debttable"><thead><tr>${headRow(COLUMNS)}</tr></thead>
<tbody>${g.debtors.map(rowHtml).join('')}</tbody></table></div>
</section>`;
}

function allSquare() {
  return `<section class="panel empty"><p><b>${esc(T('All square'))}</b></p><p class="muted">${esc(T('Nobody owes you a penny.'))}</p></section>`;
}

export function renderDebts(main) {
  const groups = debtGroups();
  // the remembered choice stays stored: its area may owe again, or still be downloading
  const choice = chosenGroup(groups, UI.debtRound);
  const S = BL.S;
  const loading = !S.ledger && !S.ledgerErr;
  const banner = loading ? `<div class="banner" role="status">${esc(T('Loading balances…'))}</div>` : '';
  // nobody can be called square before the balances are in
  const empty = loading ? '' : allSquare();
  const shown = choice === 'all' ? groups : groups.filter((g) => g.name === choice);
  main.innerHTML = `<div class="custscreen">
<header class="screenhead"><p class="kicker">${esc(T('Money owed'))}</p><h1 class="title">${esc(T('Debts'))}</h1>
<p class="muted">${esc(T('Everyone carrying a balance, collated by area. Tap Pay to record how a debt was settled.'))}</p></header>
${banner}${figures(groups)}${areaBar(groups, choice)}
${groups.length ? shown.map(groupPanel).join('') : empty}
</div>`;
}
