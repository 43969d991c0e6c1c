// The report answer of the chosen report and period, fetched when the choice
// changes and again when the sync brings events newer than the answer. A
// counter drops an answer that a newer request overtook.

import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';
import { periodDates } from './period.js';
import { newestConfirmed } from './rows.js';

let latest = 0;
let namesAsked = false;
let failedPath = ''; // not asked again by itself: "Try again" asks


// The request path of the current choice, or '' when the range is unfinished.
export function reportPath() {
  const today = BL.todayISO();
  if (UI.report === 'debts') return `debts?on=${today}`;
  const p = periodDates(UI.reportPeriod, today, { from: UI.reportFrom, to: UI.reportTo });
  return p ? `${UI.report === 'work' ? 'work' : 'takings'}?from=${p.from}&to=${p.to}` : '';
}

async function fetchReport(path) {
  latest += 1;
  const mine = latest;
  UI.reportBusy = path;
  try {
    const answer = await BL.report(path);
    if (mine !== latest) return;
    UI.reportAnswer = { path, answer };
    UI.reportErr = '';
    failedPath = '';
  } catch (err) {
    if (mine !== latest) return;
    UI.reportErr = err?.offline ? T('Reports need a signal.') : (err?.message ?? String(err));
    failedPath = path;
  } finally {
    if (mine === latest) UI.reportBusy = '';
  }
  render(true);
}

// Before every redraw: ask for what is missing or stale, and once per run for
// the names of the people who recorded things.
export function keepReportFresh() {
  if (!namesAsked) {
    namesAsked = true;
    BL.users().then(() => render(true), () => (namesAsked = false));
  }
  const path = reportPath();
  if (!path || UI.reportBusy === path || failedPath === path) return;
  const held = UI.reportAnswer;
  // a hand-in moves the takings' cash and cheques at the office as an event moves the sums
  const stale = held && held.path === path && newestConfirmed([...BL.list('event'), ...BL.list('handin')]) > (held.answer.seq ?? 0);
  if (held?.path !== path || stale) fetchReport(path);
}

export function retryReport() {
  failedPath = '';
  UI.reportErr = '';
}

// The answer for the current choice, or null while it is on its way.
export function currentAnswer() {
  const held = UI.reportAnswer;
  return held && held.path === reportPath() ? held.answer : null;
}
