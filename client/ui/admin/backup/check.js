// Choosing a backup file and "Check the file" (`bkcheck`): the server opens
// it with the passphrase and describes it; only a file of this company leads
// to the confirmation.

import { confirmHtml } from './panel.js';
import { bk, forgetCheck, say } from './state.js';
import { failureText } from './wording.js';

export function chooseFile(input) {
  bk.file = input.files?.[0] ?? null;
  forgetCheck();
  say('rmsg', '');
  const name = document.getElementById('bkfname');
  if (name) name.textContent = bk.file ? bk.file.name : T('No file chosen');
}

export async function checkFile() {
  if (bk.busy) return;
  forgetCheck();
  if (!bk.file) return say('rmsg', T('Choose the backup file first.'), true);
  if (!bk.rpp) return say('rmsg', T("Enter the file's passphrase."), true);
  bk.busy = true;
  say('rmsg', T('Checking the file...'));
  try {
    const text = await bk.file.text();
    const pass = bk.rpp;
    const info = await BL.backupInspect(text, pass);
    if (info?.same_company !== true) {
      say('rmsg', T('This backup belongs to a different company, so it cannot be restored here.'), true);
      return;
    }
    bk.checked = { text, pass, info };
    say('rmsg', '');
    const area = document.getElementById('bkconfirmarea');
    if (area) area.innerHTML = confirmHtml();
  } catch (err) {
    say('rmsg', failureText(err), true);
  } finally {
    bk.busy = false;
  }
}
