// Work done: visits done and not done per day, week or month, by area and by
// who did them; the value of the work done and the share of due visits done
// by their due date.

import { legend } from './chart.js';
import { amountCell } from './csv.js';
import { areaOf, personName } from './names.js';
import { bucketOf, buckets, stepOf } from './period.js';
import { visitRows } from './rows.js';
import { count, money, table } from './tables.js';
import { barLabel } from './takings.js';

function tally(rows, key) {
  const out = new Map();
  for (const r of rows) {
    const k = key(r);
    const t = out.get(k) || { done: 0, notDone: 0, pence: 0 };
    if (r.done) t.done += r.visits;
    else t.notDone += r.visits;
    t.pence += r.done ? r.pence : 0;
    out.set(k, t);
  }
  return out;
}

const tallyRows = (m) => [...m].sort((a, b) => b[1].pence - a[1].pence || b[1].done - a[1].done)
  .map(([name, t]) => [name, count(t.done), count(t.notDone), money(t.pence)]);

export function workReport(answer, events, area) {
  const rows = visitRows(answer, events)
    .map((r) => ({ ...r, area: areaOf(r.customer, r.job) }))
    .filter((r) => area === 'all' || r.area === area);
  const step = stepOf(answer);
  const byBar = tally(rows, (r) => bucketOf(r.date, step));
  const series = [{ key: 'done', label: T('Done') }, { key: 'notDone', label: T('Not done') }];
  const bars = buckets(answer, step).map((start) => {
    const t = byBar.get(start) || { done: 0, notDone: 0, pence: 0 };
    return { start, label: barLabel(start, step), values: t, t };
  });
  const all = tally(rows, () => 'all').get('all') || { done: 0, notDone: 0, pence: 0 };
  const due = rows.reduce((s, r) => s + r.due, 0);
  const onTime = rows.reduce((s, r) => s + r.onTime, 0);
  const share = due ? `${fmtInt(Math.round((100 * onTime) / due))}%` : '—';
  const head = (first) => [first, T('Done'), T('Not done'), T('Value of work done')];
  const stepName = { day: T('Day'), week: T('Week starting'), month: T('Month') }[step];
  return {
    figures: [[T('Visits done'), fmtInt(all.done)], [T('Value of work done'), gbp(all.pence)], [T('Done on time'), share]],
    chartTitle: T('Visits done and not done'),
    chart: { bars, series, fmt: (n) => fmtInt(Math.round(n)) },
    legend: legend(series),
    tables: [
      table(T('Work done by period'), head(stepName), bars.filter((b) => b.t.done || b.t.notDone).map((b) => [b.label, count(b.t.done), count(b.t.notDone), money(b.t.pence)]),
        [T('Total'), count(all.done), count(all.notDone), money(all.pence)]),
      table(T('Work done by area'), head(T('Area')), tallyRows(tally(rows, (r) => r.area))),
      table(T('Work done by who did it'), head(T('Worker')), tallyRows(tally(rows, (r) => personName(r.by)))),
    ],
    csv: {
      name: `work-done-${answer.from}-${answer.to}.csv`,
      header: [T('Period start'), T('Done'), T('Not done'), T('Value of work done')],
      rows: bars.map((b) => [b.start, b.t.done, b.t.notDone, amountCell(b.t.pence)]),
    },
  };
}
