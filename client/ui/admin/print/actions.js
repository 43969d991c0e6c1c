// The print buttons: the Schedule's "Print Worksheet" (printws), "Print All
// Worksheets" (printall) and "Print selected ({selN})" (printsel), and the
// Areas screen's "Print" (printRound). Each worksheet becomes a section named
// after it holding its jobs in worksheet order.

import { printSections } from './roads.js';

const sectionOf = (ws) => ({ name: ws.name, jobs: ws.jobs });

// The worksheets the Schedule lists under its Show filter.
const listed = () => globalThis.visibleSheets();

export function printOpenSheet() {
  const open = BL.worksheets().find((ws) => ws.uuid === UI.ws);
  return printSections(open ? [sectionOf(open)] : []);
}

export const printAllSheets = () => printSections(listed().map(sectionOf));

export const printSelectedSheets = () =>
  printSections(listed().filter((ws) => UI.selWs.has(ws.uuid)).map(sectionOf));

// One area's jobs as the Areas screen shows them, in its order.
export const printRound = (areaName, jobIds) =>
  printSections([{ name: areaName || T('No area'), jobs: jobIds }]);
