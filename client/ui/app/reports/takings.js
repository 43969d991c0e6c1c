// Takings: payments received per day, week or month, stacked by method, with
// the totals by area and by who recorded them, and the cash and cheques each
// person recorded beside what of it has been handed in.

import { ukdate } from '../display/dates.js';
import { legend } from './chart.js';
import { amountCell } from './csv.js';
import { handinsPart } from './handins.js';
import { areaOf, methodName, personName } from './names.js';
import { bucketOf, buckets, stepOf } from './period.js';
import { takingsRows } from './rows.js';
import { count, money, sumBy, table } from './tables.js';

export function barLabel(start, step) {
  return step === 'month' ? `${mon3(Number(start.slice(5, 7)) - 1)} ${start.slice(0, 4)}` : ukdate(start);
}

const byAmount = (m) => [...m].sort((a, b) => b[1] - a[1]);

export function takingsReport(answer, events, area) {
  const rows = takingsRows(answer, events)
    .map((r) => ({ ...r, area: areaOf(r.customer, r.job), methodLabel: methodName(r.method) }))
    .filter((r) => area === 'all' || r.area === area);
  const step = stepOf(answer);
  const methods = byAmount(sumBy(rows, (r) => r.methodLabel, (r) => r.pence)).map(([label]) => ({ key: label, label }));
  const bars = buckets(answer, step).map((start) => ({ start, label: barLabel(start, step), values: {}, total: 0 }));
  const barOf = new Map(bars.map((b) => [b.start, b]));
  for (const r of rows) {
    const bar = barOf.get(bucketOf(r.date, step));
    if (!bar) continue;
    bar.values[r.methodLabel] = (bar.values[r.methodLabel] || 0) + r.pence;
    bar.total += r.pence;
  }
  const total = rows.reduce((s, r) => s + r.pence, 0);
  const stepName = { day: T('Day'), week: T('Week starting'), month: T('Month') }[step];
  const periodTable = table(T('Takings by period and method'), [stepName, ...methods.map((m) => m.label), T('Total')],
    bars.filter((b) => b.total).map((b) => [b.label, ...methods.map((m) => money(b.values[m.key] || 0)), money(b.total)]),
    [T('Total'), ...methods.map((m) => money(rows.filter((r) => r.methodLabel === m.key).reduce((s, r) => s + r.pence, 0))), money(total)]);
  const areaTable = table(T('Takings by area'), [T('Area'), T('Payments'), T('Taken')],
    byAmount(sumBy(rows, (r) => r.area, (r) => r.pence)).map(([name, pence]) => [name, count(rows.filter((r) => r.area === name).length), money(pence)]));
  const whoTable = table(T('Takings by who recorded them'), [T('Recorded by'), T('Payments'), T('Taken')],
    byAmount(sumBy(rows, (r) => personName(r.by), (r) => r.pence)).map(([name, pence]) => [name, count(rows.filter((r) => personName(r.by) === name).length), money(pence)]));
  const handins = handinsPart(rows, answer.carried_methods);
  return {
    figures: [[T('Taken'), gbp(total)], [T('Payments'), fmtInt(rows.length)], [T('Methods'), fmtInt(methods.length)]],
    chartTitle: T('Takings by method'),
    chart: { bars, series: methods, fmt: (p) => gbp(Math.round(p)) },
    legend: legend(methods),
    tables: [periodTable, areaTable, whoTable, handins.table],
    csv: {
      name: `takings-${answer.from}-${answer.to}.csv`,
      header: [T('Period start'), ...methods.map((m) => m.label), T('Total')],
      // the hand-ins follow the periods after an empty line, under their own header
      rows: [...bars.map((b) => [b.start, ...methods.map((m) => amountCell(b.values[m.key] || 0)), amountCell(b.total)]),
        [], ...handins.csvRows],
    },
  };
}
