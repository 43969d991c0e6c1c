// The Your data panel's markup, drawn from memory so that a redraw loses
// nothing chosen. Without signal it says so and offers nothing.

import { ex, offline } from './state.js';

const line = (id, m) => `<span id="${id}" class="bkmsg${m.bad ? ' bad' : ''}" role="status">${esc(m.text)}</span>`;
const off = (on) => (on ? ' disabled' : '');

// The counts of a passed check, and the button that imports.
export function confirmHtml() {
  const counts = ex.checked?.counts;
  if (!counts) return '';
  const count = (n) => Number(n) || 0;
  const holds = T('This export holds {customers}, {jobs} and {areas}.', {
    customers: Tn(count(counts.customers), '{n} customer', '{n} customers'),
    jobs: Tn(count(counts.jobs), '{n} job', '{n} jobs'),
    areas: Tn(count(counts.rounds), '{n} area', '{n} areas'),
  });
  return `<div class="banner bkwarn" role="note"><p><b>${esc(holds)}</b></p>
<p>${esc(T("Importing replaces this company's services, payment methods and settings with the export's. People are not imported: their names stay in the history. Everyone's phone and computer will reload its data."))}</p></div>
<div class="bkact"><button type="button" class="btn primary" data-act="eximport" id="eximport"${off(ex.busy || offline())}>${esc(T('Import now'))}</button></div>`;
}

function importHtml() {
  if (ex.available === false) {
    return `<p class="note">${esc(T('Only a company with no areas and no customers can import an export, so that nothing already here is mixed with it. This company has areas or customers now.'))}</p>`;
  }
  if (ex.available !== true) {
    if (ex.askFailed) {
      const failed = T('Could not ask the server whether this company can import an export: {err}', { err: ex.askFailed });
      return `<p class="note bad" role="status">${esc(failed)}</p>`;
    }
    const text = offline() ? '' : T('Asking the server whether this company can import an export…');
    return `<p class="note" role="status">${esc(text)}</p>`;
  }
  const chosen = ex.file ? ex.file.name : T('No file chosen');
  const busy = off(ex.busy || offline());
  return `<p class="note">${esc(T('An empty company can take in everything from a ZIP file made by "Export everything", with the links between its files. It is checked first; nothing changes until you confirm.'))}</p>
<div class="field"><span id="exfile-l">${esc(T('Export file (ZIP)'))}</span>
<span class="bkpick"><label class="btn small"><input id="exfile" type="file" class="bkfilein" accept=".zip,application/zip" aria-labelledby="exfile-l"${busy}><span aria-hidden="true">${esc(T('Choose…'))}</span></label>
<span id="exfname" class="bkfname">${esc(chosen)}</span></span></div>
<div class="bkact"><button type="button" class="btn" data-act="excheck" id="excheck"${busy}>${esc(T('Check the file'))}</button>${line('eximsg', ex.imsg)}</div>
<div id="exconfirm">${confirmHtml()}</div>`;
}

export function bodyHtml() {
  const signal = offline() ? `<p class="note bad">${esc(T('You need signal to export or import.'))}</p>` : '';
  return `<p class="note">${esc(T("Everything this company keeps, as spreadsheet files (CSV) in one ZIP file: customers, addresses, contacts, areas, jobs, notes, worksheets, visits, payments, what is owed, settings and its people's names (never a password). Any spreadsheet or database program opens them, and a README file inside describes every column."))}</p>
${signal}<div class="bkact"><button type="button" class="btn primary" data-act="exall" id="exall"${off(ex.busy || offline())}>${esc(T('Export everything'))}</button>${line('exmsg', ex.msg)}</div>
<hr class="bkrule">
<h3 class="bksub">${esc(T('Import an export'))}</h3>
${importHtml()}`;
}

export function panelHtml() {
  return `<section class="panel setcard excard" aria-labelledby="ex-h">
<h2 class="panel-title" id="ex-h">${esc(T('Your data'))}</h2>
<div id="exbody" class="exbody" data-offline="${offline()}">${bodyHtml()}</div></section>`;
}

// Draws the panel's inside again where it is shown, keeping the focus's place.
export function redrawPanel() {
  const el = document.getElementById('exbody');
  if (!el) return;
  const focused = document.activeElement?.id;
  el.dataset.offline = String(offline());
  el.innerHTML = bodyHtml();
  if (focused) document.getElementById(focused)?.focus();
}
