// "Import an export": choosing the archive (`#exfile`), "Check the file"
// (`excheck`: the server reads it whole and counts it, or gives the sentence
// of what is wrong) and "Import now" (`eximport`: the import job, followed
// until the page reloads onto the imported company). Choosing another file
// forgets the check.

import { followJob } from '../shared/followjob.js';
import { confirmHtml, redrawPanel } from './panel.js';
import { ex, failureText, say } from './state.js';

const IMPORT_TRIES = 900;
const RELOAD_MS = 800;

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
    const job = await followJob(String(started?.job ?? ''), {
      tries: IMPORT_TRIES,
      late: T('The import is taking longer than expected. Reload the page in a few minutes to see whether it finished.'),
      failed: T('The import failed.'),
    });
    say('imsg', T('Imported {n} records. Reloading...', { n: fmtInt(Number(job.result?.records) || 0) }));
    setTimeout(() => globalThis.location.reload(), RELOAD_MS);
  } catch (err) {
    say('imsg', failureText(err), true);
    ex.busy = '';
    redrawPanel();
  }
}
