// The Reports screen: the choice of report, period and area, the figures, the
// chart with its tables, and the spreadsheet file of what is shown.

import { esc } from '../frame/esc.js';
import { drawChart } from './chart.js';
import { UI } from '../frame/state.js';
import { debtsReport } from './debts.js';
import { currentAnswer } from './load.js';
import { areaChoices } from './names.js';
import { PERIODS } from './period.js';
import { takingsReport } from './takings.js';
import { workReport } from './work.js';

const REPORTS = { takings: takingsReport, work: workReport, debts: debtsReport };

export const reportNames = () => ({ takings: T('Takings'), work: T('Work done'), debts: T('Aged debts') });
const periodNames = () => ({
  thisWeek: T('This week'), lastWeek: T('Last week'), thisMonth: T('This month'), lastMonth: T('Last month'),
  thisYear: T('This year'), range: T('Chosen dates'),
});

// The built report of the current choice, or null while its answer is on its way.
export function builtReport() {
  const answer = currentAnswer();
  const areas = areaChoices();
  const area = areas.includes(UI.reportArea) ? UI.reportArea : 'all';
  return answer ? REPORTS[UI.report](answer, BL.list('event'), area) : null;
}

function select(id, label, options, chosen) {
  const opts = options.map(([v, text]) => `<option value="${esc(v)}"${v === chosen ? ' selected' : ''}>${esc(text)}</option>`).join('');
  return `<label class="field"><span class="lbl">${esc(label)}</span><select id="${id}" class="box">${opts}</select></label>`;
}

function choices() {
  const kinds = Object.entries(reportNames()).map(([k, text]) =>
    `<button type="button" class="seg${k === UI.report ? ' on' : ''}" data-act="reportkind" data-kind="${k}" aria-pressed="${k === UI.report}">${esc(text)}</button>`).join('');
  const names = periodNames();
  const period = UI.report === 'debts' ? '' : select('reportPeriod', T('Period'), PERIODS.map((p) => [p, names[p]]), UI.reportPeriod);
  const range = UI.report !== 'debts' && UI.reportPeriod === 'range'
    ? `<label class="field"><span class="lbl">${esc(T('From'))}</span><input type="date" id="reportFrom" class="box" value="${esc(UI.reportFrom)}"></label>
<label class="field"><span class="lbl">${esc(T('To'))}</span><input type="date" id="reportTo" class="box" value="${esc(UI.reportTo)}"></label>` : '';
  const area = select('reportArea', T('Area'), [['all', T('All areas')], ...areaChoices().map((a) => [a, a])], UI.reportArea);
  return `<div class="reportbar"><div class="segs" role="group" aria-label="${esc(T('Report'))}">${kinds}</div>
<div class="reportfilters">${period}${range}${area}
<button type="button" class="btn" data-act="reportcsv">${esc(T('Save as spreadsheet'))}</button></div></div>`;
}

function status() {
  if (UI.reportErr) {
    return `<div class="banner bad" role="alert">${esc(UI.reportErr)} <button type="button" class="btn small" data-act="reportretry">${esc(T('Try again'))}</button></div>`;
  }
  return `<div class="banner" role="status">${esc(T('Loading the report…'))}</div>`;
}

const figure = ([label, value]) => `<div class="figure panel"><span class="figlabel">${esc(label)}</span><span class="figvalue num">${esc(value)}</span></div>`;

export function renderReports(main) {
  const built = builtReport();
  const seq = currentAnswer()?.seq ?? '';
  const body = built
    ? `<div class="figures">${built.figures.map(figure).join('')}</div>
<section class="panel reportchart" aria-labelledby="reportChartTitle"><h2 class="panel-title" id="reportChartTitle">${esc(built.chartTitle)}</h2><div class="chartbox" id="reportChart"></div>${built.legend}</section>
${built.tables.map((t) => `<section class="panel reportpart">${t}</section>`).join('')}`
    : '';
  main.innerHTML = `<div class="custscreen reports" data-seq="${esc(seq)}">
<header class="screenhead"><p class="kicker">${esc(T('How the business is doing'))}</p><h1 class="title">${esc(reportNames()[UI.report])}</h1></header>
${choices()}${built && !UI.reportErr ? '' : status()}${body}
</div>`;
  if (built) drawChart(main.querySelector('#reportChart'), built.chart);
}
