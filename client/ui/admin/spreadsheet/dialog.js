// "Import customers from a spreadsheet": choose a CSV file, say what each of
// its columns holds, check what importing will make and which rows it leaves
// out, then import as one job on the server. Nothing changes before "Import";
// any change of file or column locks "Import" until the next check.

import { followImport } from '../shared/followjob.js';
import { columnsOf, mappingOf } from './fields.js';
import { forgetCheck, reset, sheet } from './state.js';
import { summaryHtml } from './summary.js';
import { tableHtml } from './table.js';

const BUTTON = { cancel: 0, check: 1, import: 2 };

const $ = (id) => document.getElementById(id);
const button = (which) => document.querySelector(`#modalhost [data-mb="${BUTTON[which]}"]`);
const failureOf = (err) => (err?.offline ? T('Could not reach the server.') : String(err?.message || T('Something went wrong')));

function tell(text, bad = false) {
  const line = $('ssMsg');
  if (!line) return;
  line.textContent = text;
  line.classList.toggle('bad', bad);
}

function lockButtons() {
  for (const which of Object.keys(BUTTON)) {
    const b = button(which);
    if (!b) continue;
    b.disabled = sheet.busy || (which === 'check' && !sheet.preview) || (which === 'import' && !sheet.checked);
  }
}

function drawTable() {
  const host = $('ssTable');
  if (host) host.innerHTML = tableHtml();
}

function drawSummary() {
  const host = $('ssSummary');
  if (host) host.innerHTML = summaryHtml();
}

export async function chooseSheetFile(input) {
  const file = input.files?.[0] ?? null;
  reset();
  sheet.file = file;
  $('ssFname').textContent = file ? file.name : T('No file chosen');
  drawTable();
  drawSummary();
  lockButtons();
  if (!file) return;
  tell(T('Reading the file...'));
  try {
    const preview = await BL.spreadsheetPreview(file);
    if (sheet.file !== file) return; // another file was chosen meanwhile
    sheet.preview = preview;
    sheet.columns = columnsOf(preview.mapping, preview.columns.length);
    drawTable();
    tell(T('Choose what each column holds, then check the file.'));
  } catch (err) {
    if (sheet.file === file) tell(failureOf(err), true);
  }
  lockButtons();
}

// One column holds one field: choosing a field takes it from any other column.
export function chooseColumn(select) {
  const at = Number(select.dataset.col);
  const key = select.value;
  sheet.columns = sheet.columns.map((k, i) => (i !== at && k === key && key ? '' : k));
  sheet.columns[at] = key;
  forgetCheck();
  drawTable();
  drawSummary();
  document.querySelector(`#modalhost .sscol[data-col="${at}"]`)?.focus();
  tell(T('Check the file again to see what will be made.'));
  lockButtons();
}

async function check() {
  if (!sheet.preview) return true;
  const mapping = mappingOf(sheet.columns);
  if (!('name' in mapping)) {
    tell(T("Choose the column that holds the customer's name."), true);
    return true;
  }
  const { file } = sheet;
  sheet.busy = true;
  lockButtons();
  tell(T('Checking...'));
  try {
    const checked = await BL.spreadsheetCheck(file, mapping);
    if (sheet.file === file) {
      sheet.checked = { ...checked, mapping };
      drawSummary();
      tell(T('Nothing is changed until you press Import.'));
    }
  } catch (err) {
    tell(failureOf(err), true);
  }
  sheet.busy = false;
  lockButtons();
  return true;
}

async function start() {
  if (!sheet.checked) return true;
  sheet.busy = true;
  lockButtons();
  tell(T('Importing. This can take a few minutes; keep this page open.'));
  try {
    const started = await BL.spreadsheetImport(sheet.file, sheet.checked.mapping);
    await followImport(started, tell);
  } catch (err) {
    sheet.busy = false;
    tell(failureOf(err), true);
    lockButtons();
  }
  return true;
}

export function spreadsheetDialog() {
  reset();
  const body = `<p>${esc(T('Bring your customers and their jobs from another program: save its list as a CSV file (comma, semicolon or tab separated, with the column names in the first row). Areas and services the file names are made when they are missing; a balance owed becomes an opening balance.'))}</p>
<div class="field"><span id="ssFile-l">${esc(T('CSV file'))}</span>
<span class="bkpick"><label class="btn small"><input id="ssFile" type="file" class="bkfilein" accept=".csv,.txt,.tsv,text/csv,text/plain" aria-labelledby="ssFile-l"><span aria-hidden="true">${esc(T('Choose…'))}</span></label>
<span id="ssFname" class="bkfname">${esc(T('No file chosen'))}</span></span></div>
<p id="ssMsg" class="bkmsg" role="status"></p>
<div id="ssTable"></div>
<div id="ssSummary" aria-live="polite"></div>`;
  modal(T('Import customers from a spreadsheet'), body, [
    { label: T('Cancel') },
    { label: T('Check the file'), run: check },
    { label: T('Import'), primary: true, run: start },
  ], (el) => {
    el.classList.add('sswide');
    lockButtons();
  });
}
