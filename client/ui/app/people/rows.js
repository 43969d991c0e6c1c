// One row per person of the People table: name, email, level, what a staff
// member is also allowed to do, status and Remove or Restore. The signed-in
// admin's own level and Remove are locked: nobody can lock themselves out.

import { esc } from '../frame/esc.js';
import { me } from '../frame/state.js';
import { permsOf } from './perms.js';

const PERMS = [
  ['record_payments', () => T('Record payments')],
  ['edit_customers', () => T('Correct customer details')],
];

function levelCell(u, self) {
  const opt = (value, label) => `<option value="${value}"${u.role === value ? ' selected' : ''}>${esc(label)}</option>`;
  const lock = self ? ` disabled title="${esc(T('You cannot change your own level. Another admin can.'))}"` : '';
  return `<select class="box role" data-user="${esc(u.id)}" aria-label="${esc(T('Role of {name}', { name: u.name }))}"${lock}>${opt('worker', T('Staff'))}${opt('admin', T('Admin'))}</select>`;
}

function permsCell(u) {
  if (u.role === 'admin') return `<span class="muted">${esc(T('everything'))}</span>`;
  const has = permsOf(u.id);
  return PERMS.map(([name, label]) => `<label class="check"><input type="checkbox" class="perm" data-user="${esc(u.id)}" data-perm="${name}"${has[name] ? ' checked' : ''}> ${esc(label())}</label>`).join('');
}

function activeButton(u, self) {
  if (u.active === false) return `<button type="button" class="btn small" data-act="active" data-user="${esc(u.id)}" data-active="true">${esc(T('Restore'))}</button>`;
  const lock = self ? ` disabled title="${esc(T('You cannot remove yourself. Another admin can.'))}"` : '';
  return `<button type="button" class="btn small" data-act="active" data-user="${esc(u.id)}" data-active="false"${lock}>${esc(T('Remove'))}</button>`;
}

function row(u) {
  const self = String(u.id) === String(me()?.user_id);
  const removed = u.active === false;
  const status = removed ? `<span class="chip removed">${esc(T('Removed'))}</span>` : `<span class="chip ok">${esc(T('Active'))}</span>`;
  return `<tr class="${removed ? 'removed' : ''}" data-perms>
<td class="c-name">${esc(u.name)}${self ? ` <span class="chip">${esc(T('you'))}</span>` : ''}</td>
<td class="c-email">${esc(u.email)}</td>
<td class="c-level">${levelCell(u, self)}</td>
<td class="c-perms">${permsCell(u)}</td>
<td class="c-status">${status}</td>
<td class="c-btn">${activeButton(u, self)}</td>
</tr>`;
}

// Before the list arrives: one line with the error, or "Loading…".
export function rowsHTML(users, err) {
  if (!users) return `<tr class="wait"><td colspan="6" role="status">${esc(err || T('Loading…'))}</td></tr>`;
  return users.map(row).join('');
}
