// Aged debts: each customer who owes, split by how long it has been owed
// (oldest debt first), with the totals per band.

import { custInfo } from '../display/customer.js';
import { ukdate } from '../display/dates.js';
import { legend } from './chart.js';
import { amountCell } from './csv.js';
import { areaOf } from './names.js';
import { debtRows } from './rows.js';
import { money, table } from './tables.js';

export const bandNames = () => [T('0–30 days'), T('31–60 days'), T('61–90 days'), T('Over 90 days')];

export function debtsReport(answer, events, area) {
  const rows = debtRows(answer, events)
    .map((r) => ({ ...r, info: custInfo(r.customer) }))
    .filter((r) => r.info)
    .map((r) => ({ ...r, area: areaOf(r.customer, null) }))
    .filter((r) => area === 'all' || r.area === area)
    .sort((a, b) => (a.oldest || '9').localeCompare(b.oldest || '9') || b.balance - a.balance);
  const names = bandNames();
  const sums = [0, 1, 2, 3].map((i) => rows.reduce((s, r) => s + r.bands[i], 0));
  const total = rows.reduce((s, r) => s + r.balance, 0);
  const series = names.map((label, i) => ({ key: String(i), label }));
  const bars = names.map((label, i) => ({ label, values: { [i]: sums[i] } }));
  return {
    figures: [[T('Owed to you'), gbp(total)], [T('Debtors'), fmtInt(rows.length)], [T('Over 90 days'), gbp(sums[3])]],
    chartTitle: T('Owed by age'),
    chart: { bars, series, fmt: (p) => gbp(Math.round(p)) },
    legend: legend(series),
    tables: [table(T('Aged debts by customer'), [T('Customer'), T('Area'), T('Owed since'), ...names, T('Owes')],
      rows.map((r) => [{ text: r.info.name || '—', cu: r.customer }, r.area, ukdate(r.oldest), ...r.bands.map(money), money(r.balance)]),
      [T('Total'), '', '', ...sums.map(money), money(total)])],
    csv: {
      name: `aged-debts-${answer.on}.csv`,
      header: [T('Customer'), T('Area'), T('Owed since'), ...names, T('Owes')],
      rows: rows.map((r) => [r.info.name || '', r.area, r.oldest || '', ...r.bands.map(amountCell), amountCell(r.balance)]),
    },
  };
}
