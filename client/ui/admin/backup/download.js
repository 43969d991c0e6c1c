// "Download encrypted backup" (`bkdownload`), and the safety copy a restore
// saves first with the checked file's passphrase.

import { saveFile } from '../shared/savefile.js';
import { backupFile, backupName } from './savefile.js';
import { bk, say } from './state.js';
import { failureText } from './wording.js';

const MIN_PASSPHRASE = 12;

// Asks the server for the company's file and saves it; gives whether it was saved.
export async function saveBackup(pass, suffix = '') {
  const text = await BL.backupDownload(pass);
  return saveFile(backupName(suffix), text, backupFile());
}

function emptyBoxes() {
  bk.pp = '';
  bk.pp2 = '';
  for (const id of ['bkpp', 'bkpp2']) {
    const box = document.getElementById(id);
    if (box) box.value = '';
  }
}

export async function downloadBackup() {
  if (bk.busy) return;
  if (bk.pp.length < MIN_PASSPHRASE) {
    say('msg', T('The passphrase must be at least 12 characters. A few words in a row is fine.'), true);
    return;
  }
  if (bk.pp !== bk.pp2) {
    say('msg', T('The two passphrases are different.'), true);
    return;
  }
  const button = document.getElementById('bkdl');
  bk.busy = true;
  if (button) button.disabled = true;
  say('msg', T('Preparing your backup. This can take a minute for a large company...'));
  try {
    if (await saveBackup(bk.pp)) {
      say('msg', T('Backup saved. Keep the file and the passphrase safe, in different places.'));
      emptyBoxes();
    } else {
      say('msg', T('The backup was not saved.'), true);
    }
  } catch (err) {
    say('msg', failureText(err), true);
  } finally {
    bk.busy = false;
    const now = document.getElementById('bkdl');
    if (now) now.disabled = false;
  }
}
