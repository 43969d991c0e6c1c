// "Import from Orvella!" (`saimport`): the standalone edition's file, checked
// by the server, then imported as a job while the company is still empty.
// Choosing another file forgets the check and locks "Import" again.

import { followImport } from '../shared/followjob.js';

const BUTTON = { cancel: 0, check: 1, import: 2 };

const held = { file: null, passed: null }; // the chosen file, and the one that passed its check

const $ = (id) => document.getElementById(id);
const button = (which) => document.querySelector(`#modalhost [data-mb="${BUTTON[which]}"]`);

function tell(text, bad = false) {
  const line = $('saMsg');
  if (!line) return;
  line.textContent = text;
  line.classList.toggle('bad', bad);
}

const failureOf = (err) => (err?.offline ? T('Could not reach the server.') : String(err?.message || T('Something went wrong')));

function lockAll(on) {
  for (const which of Object.keys(BUTTON)) {
    const b = button(which);
    if (b) b.disabled = on || (which === 'import' && !held.passed);
  }
}

export function chooseImportFile(input) {
  held.file = input.files?.[0] ?? null;
  held.passed = null;
  lockAll(false);
  tell('');
}

async function check() {
  if (!held.file) {
    tell(T('Choose a file first.'), true);
    return true;
  }
  const file = held.file;
  tell(T('Checking...'));
  held.passed = null;
  lockAll(false);
  try {
    const counts = await BL.standaloneInspect(file);
    if (held.file !== file) return true; // another file was chosen meanwhile
    held.passed = file;
    tell(T("This file holds {customers} customers and {jobs} jobs ({areas} areas). Importing replaces your starting settings with the file's. Nothing is changed until you press Import.", {
      customers: fmtInt(Number(counts?.customers) || 0),
      jobs: fmtInt(Number(counts?.jobs) || 0),
      areas: fmtInt(Number(counts?.rounds) || 0),
    }));
  } catch (err) {
    tell(failureOf(err), true);
  }
  lockAll(false);
  return true;
}

async function start() {
  if (!held.passed) {
    tell(T('Check the file first.'), true);
    return true;
  }
  lockAll(true);
  tell(T('Importing. This can take a few minutes; keep this page open.'));
  try {
    const started = await BL.standaloneImport(held.passed);
    await followImport(started, tell);
  } catch (err) {
    tell(failureOf(err), true);
    lockAll(false);
  }
  return true;
}

export function importDialog() {
  held.file = null;
  held.passed = null;
  const body = `<p>${esc(T('Choose the backup file (.sqlite) saved by the standalone Orvella! app. This can only be done now, while your company is empty; it cannot be done later.'))}</p>
<label class="field"><span>${esc(T('Backup file'))}</span><input id="saFile" type="file" accept=".sqlite,.sqlite3,.db,.zip"></label>
<p id="saMsg" class="bkmsg" role="status"></p>`;
  modal(T('Import from Orvella!'), body, [
    { label: T('Cancel') },
    { label: T('Check the file'), run: check },
    { label: T('Import'), primary: true, run: start },
  ], () => lockAll(false));
}
