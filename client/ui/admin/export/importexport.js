// "Import an export": choosing the archive (`#exfile`), "Check the file"
// (`excheck`: the server reads it whole and counts it, or gives the sentence
// of what is wrong) and "Import now" (`eximport`: the import job, followed
// until the page reloads onto the imported company). Choosing another file
// forgets the check.

import { followImport } from '../shared/followjob.js';
import { confirmHtml, redrawPanel } from './panel.js';
import { ex, failureText, say } from './state.js';

function showConfirm() {
  const area = document.getElementById('exconfirm');
  if (area) area.innerHTML = confirmHtml();
}

export function chooseArchive(input) {
  ex.file = input.files?.[0] ?? null;
  ex.checked = null;
  say('imsg', '');
  showConfirm();
  const name = document.getElementById('exfname');
  if (name) name.textContent = ex.file ? ex.file.name : T('No file chosen');
}

export async function checkArchive() {
  if (ex.busy) return;
  if (!ex.file) return say('imsg', T('Choose the export file first.'), true);
  const file = ex.file;
  ex.busy = 'check';
  ex.checked = null;
  redrawPanel();
  say('imsg', T('Checking the file…'));
  try {
    const counts = await BL.exportInspect(file);
    if (ex.file === file) {
      ex.checked = { file, counts };
      say('imsg', T('The file is a whole, valid export.'));
    }
  } catch (err) {
    say('imsg', failureText(err), true);
  } finally {
    ex.busy = '';
    redrawPanel();
  }
}

export async function importArchive() {
  const checked = ex.checked;
  if (ex.busy || !checked) return;
  ex.busy = 'import';
  redrawPanel();
  say('imsg', T('Importing. This can take a few minutes; keep this page open.'));
  try {
    const started = await BL.exportImport(checked.file);
    await followImport(started, (text) => say('imsg', text));
  } catch (err) {
    say('imsg', failureText(err), true);
    ex.busy = '';
    redrawPanel();
  }
}
