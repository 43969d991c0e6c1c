// Reports for admins: takings, work done and aged debts over a chosen period
// and area, each with a chart, its tables and a spreadsheet file.

import { lineIcon } from '../frame/icons.js';
import { ADMINS } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { perDevice, untilSignOut } from '../frame/fields.js';
import { csvText, saveCsv } from './csv.js';
import { keepReportFresh, retryReport } from './load.js';
import { builtReport, renderReports } from './screen.js';

const choose = (field) => ({
  on: `#${field}`,
  run(el) {
    UI[field] = el.value;
  },
  redraw: 'forced',
});

export const reportsScreen = {
  name: 'reports',
  view: 'reports',
  label: () => T('Reports'),
  roles: ADMINS,
  icon: lineIcon('<path d="M4 20V4M4 20h16"/><path d="M8 16v-4M12 16V8M16 16v-6"/>'),
  fields: {
    report: perDevice('report', 'takings'),
    reportPeriod: perDevice('reportPeriod', 'thisWeek'),
    reportFrom: perDevice('reportFrom', ''),
    reportTo: perDevice('reportTo', ''),
    reportArea: perDevice('reportArea', 'all'),
    reportAnswer: untilSignOut(null), // { path, answer } of the last report fetched
    reportBusy: untilSignOut(''), // the path being fetched
    reportErr: untilSignOut(''),
  },
  // waiting and newly confirmed events move the numbers too: the key holds the model's version
  redrawOn: () => [UI.report, UI.reportPeriod, UI.reportFrom, UI.reportTo, UI.reportArea,
    UI.reportAnswer?.path, UI.reportAnswer?.answer.seq, UI.reportErr],
  prepare: keepReportFresh,
  draw: renderReports,
  actions: {
    reportkind(button) {
      UI.report = button.dataset.kind;
    },
    reportretry: retryReport,
    reportcsv: {
      async run() {
        const built = builtReport();
        if (built) await saveCsv(built.csv.name, csvText(built.csv.header, built.csv.rows));
      },
      redraw: 'none',
    },
  },
  changes: [choose('reportPeriod'), choose('reportFrom'), choose('reportTo'), choose('reportArea')],
};
