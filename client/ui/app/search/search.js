// The Search screen: a box and a results table. Typing redraws only the
// table and the count (`searchResults`), never the box being typed in.

import { addressLine } from '../display/dates.js';
import { balCell, owesClass } from '../display/money.js';
import { custInfo } from '../display/customer.js';
import { setHtml } from '../frame/dom.js';
import { esc } from '../frame/esc.js';
import { UI } from '../frame/state.js';
import { findCustomers, searchTerms } from './find.js';
import { perVersion } from '../kit/memo.js';
import { headRow, nameCell, rowButtons } from '../kit/custrows.js';

const COLUMNS = /* i18n */ { 'c-cust': 'Customer', 'c-addr': 'Address', 'c-bal': 'Balance', 'c-btns': '' };
const MAGNIFIER = '<svg class="magnifier" viewBox="0 0 20 20" width="18" height="18" aria-hidden="true"><circle cx="8.5" cy="8.5" r="5.5" fill="none" stroke="currentColor" stroke-width="2"/><path d="M12.8 12.8 17 17" stroke="currentColor" stroke-width="2" stroke-linecap="round"/></svg>';

// A count that chooses its wording as n and is written "n+".
const atLeast = (n) => ({ valueOf: () => n, toString: () => `${n}+` });

const message = (title, line) =>
  `<div class="searchnote"><p><b>${esc(title)}</b></p><p class="muted">${esc(line)}</p></div>`;

function drawRow(id) {
  const info = custInfo(id);
  const bal = BL.customerBalance(id);
  const addr = addressLine(info);
  return `<tr data-act="editcust" data-cu="${esc(id)}">
<td class="c-cust">${nameCell(info)}</td>
<td class="c-addr${addr ? '' : ' blank'}">${esc(addr || '—')}</td>
<td class="c-bal"><span class="amt ${owesClass(bal)}">${balCell(bal)}</span></td>
<td class="c-btns">${rowButtons(id)}</td>
</tr>`;
}

// Rows are kept until the model changes: typing mostly shows the same customers again.
const rowHtml = perVersion(drawRow);

// The results table's markup and the count beside the box, for the text typed.
export function searchView(q) {
  const terms = searchTerms(q);
  if (!terms) return { html: message(T('Search your customers'), T('Type at least two letters to begin.')), count: '' };
  const { ids, capped } = findCustomers(terms);
  const n = ids.length;
  const count = Tn(capped ? atLeast(n) : n, '{n} match', '{n} matches');
  if (!n) return { html: message(T('No matches'), T('Nothing found for “{q}”.', { q })), count };
  return {
    html: `<table class="grid custtable searchtable"><thead><tr>${headRow(COLUMNS)}</tr></thead><tbody>${ids.map(rowHtml).join('')}</tbody></table>`,
    count,
  };
}

// Redraws the results and the count from `UI.q`.
export function searchResults() {
  const box = document.getElementById('searchResults');
  const count = document.getElementById('searchCount');
  if (!box || !count) return;
  const view = searchView(UI.q);
  // another letter often finds the same customers: then nothing is redrawn
  setHtml(box, view.html);
  if (count.textContent !== view.count) count.textContent = view.count; // announced only when it changes
}

export function renderSearch(main) {
  main.innerHTML = `<div class="custscreen">
<header class="screenhead"><p class="kicker">${esc(T('Find anyone'))}</p><h1 class="title">${esc(T('Search'))}</h1>
<p class="muted">${esc(T('Search by name, address, postcode or phone.'))}</p></header>
<div class="searchbar panel">${MAGNIFIER}<input id="searchInput" type="search" value="${esc(UI.q)}"
 placeholder="${esc(T('Start typing a name, street or postcode…'))}" aria-label="${esc(T('Search customers'))}"
 aria-describedby="searchCount" spellcheck="false" autocomplete="off" autocorrect="off" autocapitalize="off">
<span id="searchCount" class="count muted" role="status"></span></div>
<div class="panel searchpanel"><div class="tablebox" id="searchResults"></div></div>
</div>`;
  searchResults();
}
