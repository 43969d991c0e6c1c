// Printing chosen sections (`printSections`): on the desktop, the server's
// PDF goes to the shell's print window; in a plain browser it opens in a new
// tab. When that road fails, the page prints its own paginated copy.

import { printHTML } from './html.js';
import { printModel } from './model.js';
import { paginate, setPageFooter } from './paginate.js';
import { ensurePrintStyle } from './style.js';

// The markup of the last printable copy made.
export const printed = { last: '' };

// The element `printarea` at the end of the page, made when missing.
function printArea(doc) {
  ensurePrintStyle(doc);
  let area = doc.getElementById('printarea');
  if (!area) {
    area = doc.createElement('div');
    area.id = 'printarea';
    doc.body.append(area);
  }
  return area;
}

// Lays the model out as the page's own copy; gives the print area.
export function makePrintCopy(model, doc = globalThis.document) {
  const area = printArea(doc);
  area.innerHTML = printHTML(model);
  paginate(area);
  setPageFooter(area);
  printed.last = area.innerHTML;
  return area;
}

async function printPage(model) {
  makePrintCopy(model);
  const shell = globalThis.RezevoShell;
  if (shell) {
    try {
      await shell.invoke('print_page');
      return;
    } catch {
      // the web view's own print below
    }
  }
  globalThis.print();
}

const titleOf = (sections) =>
  sections.length === 1 ? sections[0].name : Tn(sections.length, '{n} worksheet', '{n} worksheets');

// `sections`: [{ name, jobs: [job id] }].
export async function printSections(sections) {
  const chosen = sections.filter((s) => s.jobs && s.jobs.length > 0);
  if (chosen.length === 0) {
    toast(T('Nothing to print'));
    return;
  }
  const model = { ...printModel(chosen), title: titleOf(chosen) };
  const shell = globalThis.RezevoShell;
  // The tab is opened while the click still counts, or the browser blocks it.
  const tab = shell ? null : globalThis.open('', '_blank');
  if (!shell && !tab) {
    await printPage(model);
    return;
  }
  try {
    const pdf = await BL.printPDF(model);
    if (shell) await shell.invoke('print_pdf', pdf);
    else showInTab(tab, pdf);
  } catch (err) {
    tab?.close();
    toast(err?.offline
      ? T('No signal — printing the page instead')
      : T('Couldn’t print the PDF — printing the page instead'));
    await printPage(model);
  }
}

// Only the newest PDF's address is kept alive: each print frees the one before.
let shownPDF = null;

function showInTab(tab, bytes) {
  if (shownPDF) URL.revokeObjectURL(shownPDF);
  shownPDF = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
  tab.location.href = shownPDF;
  tab.opener = null;
}
