// The People screen. It is built once; a later redraw replaces only the rows
// and the list's error line, so whatever is being typed into "Add a person"
// survives the syncs and list loads that follow.

import { $ } from '../frame/dom.js';
import { esc } from '../frame/esc.js';
import { UI } from '../frame/state.js';
import { addPersonPanel } from './addform.js';
import { rowsHTML } from './rows.js';

// The control with the focus, found again in the new rows: its kind, its
// person and, for a permission box, which one.
function focusKey(el) {
  if (!el.dataset.user) return null;
  const perm = el.dataset.perm ? `[data-perm="${el.dataset.perm}"]` : '';
  return `${el.tagName.toLowerCase()}[data-user="${CSS.escape(el.dataset.user)}"]${perm}`;
}

function table() {
  const heads = [['c-name', T('Name')], ['c-email', T('Email')], ['c-level', T('Level')], ['c-perms', T('Also allowed to')],
    ['c-status', ''], ['c-btn', '']];
  const th = ([cls, text]) => `<th class="${cls}" scope="col">${text ? esc(text) : `<span class="sr">${esc(cls === 'c-status' ? T('Status') : T('Actions'))}</span>`}</th>`;
  return `<div class="tablebox"><table class="grid peopletable"><thead><tr>${heads.map(th).join('')}</tr></thead>
<tbody id="peopleRows"></tbody></table></div>`;
}

// The rows are drawn again in full, so a refused change shows the server's
// value again; the box that had the focus gets it back.
function fillRows() {
  const rows = $('peopleRows');
  const had = rows.contains(document.activeElement) ? focusKey(document.activeElement) : null;
  rows.innerHTML = rowsHTML(UI.users, UI.usersErr);
  if (had) rows.querySelector(had)?.focus();
  // a reload that failed leaves the rows it had, and says why
  const line = $('peopleErr');
  line.textContent = UI.users ? UI.usersErr : '';
  line.hidden = !line.textContent;
}

export function renderUsers(main) {
  if (!main.querySelector('#peopleRows')) {
    main.innerHTML = `<div class="custscreen people">
<header class="screenhead"><p class="kicker">${esc(T('Your company'))}</p><h1 class="title">${esc(T('People'))}</h1>
<p class="muted">${esc(T('Admins can do everything. Staff see only the worksheets you give them and tick jobs off.'))}</p></header>
<p id="peopleErr" class="banner bad" role="alert" hidden></p>
<section class="panel peoplepanel" aria-label="${esc(T('People'))}">${table()}</section>
${addPersonPanel()}
</div>`;
  }
  fillRows();
}
