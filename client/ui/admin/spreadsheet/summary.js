// What the check says an import will make, and every row it will leave out
// with the reason, in the person's language.

import { sheet } from './state.js';

const list = (names) => names.map((n) => esc(String(n))).join(', ');

export function summaryHtml() {
  const c = sheet.checked;
  if (!c) return '';
  const made = [
    Tn(Number(c.customers) || 0, '{n} customer', '{n} customers'),
    Tn(Number(c.jobs) || 0, '{n} job', '{n} jobs'),
    Tn(Number(c.balances) || 0, '{n} opening balance', '{n} opening balances'),
  ];
  const lines = [`<p><b>${esc(T('Importing makes: {list}.', { list: made.join(', ') }))}</b></p>`];
  if (Number(c.balances)) lines.push(`<p>${esc(T('Opening balances in all: {amount}', { amount: gbp(Number(c.balance_pence) || 0) }))}</p>`);
  if (c.new_areas?.length) lines.push(`<p>${esc(T('New areas:'))} ${list(c.new_areas)}</p>`);
  if (c.new_services?.length) lines.push(`<p>${esc(T('New services:'))} ${list(c.new_services)}</p>`);
  const refused = c.refused ?? [];
  if (refused.length) {
    const items = refused.map((r) => `<li>${esc(trMsg(String(r.message ?? '')))}</li>`).join('');
    lines.push(`<p class="ssbad">${esc(Tn(refused.length, '{n} row will be left out:', '{n} rows will be left out:'))}</p>
<ul class="ssrefused" tabindex="0" aria-label="${esc(T('Rows left out'))}">${items}</ul>`);
  } else {
    lines.push(`<p>${esc(T('Every row can be imported.'))}</p>`);
  }
  return `<div class="sssummary">${lines.join('\n')}</div>`;
}
