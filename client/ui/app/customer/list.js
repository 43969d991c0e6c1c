// The markup of a history list, shared by the drawer, the customer window's
// Maintain tab and a job's History window: the summary line and one line per
// row, editable rows marked and remembered for the edit box.

import { esc } from '../frame/esc.js';
import { ukdate } from '../display/index.js';

export const CAP = 24;
const EDITABLE = new Set(['charge', 'payment', 'adjustment']);

// Editable rows as last drawn, by "ent:uuid", for the `histedit` action.
export const HR = new Map();

export const isEditable = (row) => Boolean(row.uuid) && !row.local && EDITABLE.has(row.kind);

export function histAttrs(row) {
  if (!isEditable(row)) return '';
  HR.set(`${row.ent}:${row.uuid}`, row);
  return ` class="hmain editable" data-act="histedit" data-ent="${esc(row.ent)}" data-uuid="${esc(row.uuid)}" title="${esc(T('Click to edit or delete'))}"`;
}

// `inJob`: the job History window's wording, which also lists not-done
// ticks and leaves zero amounts blank.
export function rowLabel(row, inJob = false) {
  if (row.kind === 'charge') return T('Done');
  if (row.kind === 'payment') return row.method ? `${T('Payment')} · ${row.method}` : T('Payment');
  if (inJob && row.kind === 'skip') return T('Not done');
  if (inJob && row.kind !== 'adjustment') return row.kind;
  if (row.details) return TD(row.details);
  if (row.amt < 0) return T('Credit');
  if (row.amt > 0 || !inJob) return T('Debit');
  return T('Adjustment');
}

export function rowAmount(row, inJob = false) {
  const abs = gbp(Math.abs(row.amt));
  if (row.kind === 'charge') return abs;
  if (row.kind === 'payment') return `−${abs}`;
  if (inJob && !row.amt) return '';
  return row.amt < 0 ? `−${abs}` : abs;
}

const inCredit = (row) => row.kind !== 'charge' && row.amt < 0;

export function summaryText(rows) {
  let visits = 0;
  let payments = 0;
  let received = 0;
  for (const r of rows) {
    if (r.kind === 'charge') visits += 1;
    if (r.kind === 'payment') {
      payments += 1;
      received += Math.abs(r.amt);
    }
  }
  return T('{visits} · {payments} · {amount} received', {
    visits: Tn(visits, '{n} visit', '{n} visits'),
    payments: Tn(payments, '{n} payment', '{n} payments'),
    amount: gbp(received),
  });
}

// Options: `capped` (24 rows show, the rest scroll), `voidable` (a ✕ on events
// that are not visits), `inJob` (the job window's wording), `oldTotal` (the
// carried-over ledger's full size, noted when only its latest 500 came).
export function historyHTML(rows, { capped = false, voidable = false, inJob = false, oldTotal = 0 } = {}) {
  const parts = [esc(summaryText(rows))];
  if (oldTotal > 500) parts.push(esc(T('latest 500 of the old ledger')));
  if (inJob) parts.push(`<span class="faint">${esc(T('click an entry to edit or delete it'))}</span>`);
  if (capped && rows.length > CAP) parts.push(esc(T('{n} entries, scroll for the rest', { n: rows.length })));
  const lines = rows.map((row) => rowHTML(row, { voidable, inJob })).join('');
  return `<p class="hsum">${parts.join(' · ')}</p><ul class="hlist"${capped ? ' data-fit' : ''}>${lines}</ul>`;
}

function rowHTML(row, { voidable, inJob }) {
  const attrs = histAttrs(row);
  const tag = attrs ? 'button' : 'div';
  const sending = row.local ? ` <span class="chip sending">${esc(T('sending…'))}</span>` : '';
  const amount = rowAmount(row, inJob);
  const main = `<${tag}${attrs ? ` type="button"${attrs}` : ' class="hmain"'}><span class="hwhat">${esc(ukdate(row.date))} · ${esc(rowLabel(row, inJob))}${sending}</span>`
    + `<span class="hamt amt${inCredit(row) ? ' cr' : ''}">${esc(amount)}</span></${tag}>`;
  const remove = voidable && row.ent === 'event' && row.kind !== 'charge'
    ? `<button type="button" class="hx btn quiet small" data-act="voidev" data-ev="${esc(row.uuid)}" title="${esc(T('Remove this entry'))}" aria-label="${esc(T('Remove this entry'))}">✕</button>`
    : '';
  return `<li class="hrow">${main}${remove}</li>`;
}
