// What a Debts and a Search row share: the name opening the customer window
// (the whole row does too; the name is how a keyboard gets there), and the
// "Maintain" and "Pay" buttons.

import { esc } from '../frame/esc.js';

export function nameCell(info) {
  return `<button type="button" class="link rowlink" data-act="editcust" data-cu="${esc(info.uuid)}">${esc(info.name || '—')}</button>`;
}

export function rowButtons(custId) {
  const cu = esc(custId);
  return `<button type="button" class="btn small" data-act="opencust" data-cu="${cu}">${esc(T('Maintain'))}</button>`
    + `<button type="button" class="btn small" data-act="paycust" data-cu="${cu}">${esc(T('Pay'))}</button>`;
}

// A table heading row from an object of class to English label, a blank label for the buttons.
export function headRow(columns) {
  return Object.entries(columns)
    // i18n: each caller marks its columns
    .map(([cls, label]) => `<th class="${cls}">${label ? esc(T(label)) : `<span class="sr">${esc(T('Actions'))}</span>`}</th>`)
    .join('');
}
