// "Restore now" (`bkrestore`): after a passed check and the company's name
// typed, a safety copy is saved, the file sent, and the server's job followed
// under a cover until the page reloads onto the restored data.

import { openCover } from './cover.js';
import { saveBackup } from './download.js';
import { followJob } from '../shared/followjob.js';
import { inShell } from '../shared/savefile.js';
import { backupName } from './savefile.js';
import { bk, say } from './state.js';
import { failureText } from './wording.js';

const RESTORE_TRIES = 400;
const RELOAD_MS = 1500;
const STAGE_STEP = { unlock: 3, check: 4, replace: 5 };

function lock(on) {
  const button = document.getElementById('bkrestore');
  if (button) button.disabled = on;
}

// The safety copy; a browser cannot tell whether a download was kept, so the person says.
async function safetyCopy(pass, cover) {
  if (!(await saveBackup(pass, '-before-restore'))) return false;
  if (inShell()) return true;
  return cover.ask(
    T('Your browser is downloading the safety copy {name}. Check that it has been saved before going on.', { name: backupName('-before-restore') }),
    T('It is saved, go on'),
    T('Cancel'),
  );
}

async function run(checked, typed, cover) {
  if (!(await safetyCopy(checked.pass, cover))) {
    cover.close();
    say('rmsg', T('Cancelled: the safety copy was not saved, so nothing was changed.'), true);
    return false;
  }
  cover.step(2);
  say('rmsg', '');
  const started = await BL.backupRestore(checked.text, checked.pass, typed);
  cover.step(3);
  const job = await followJob(String(started?.job ?? ''), {
    tries: RESTORE_TRIES,
    late: T('The restore is taking longer than expected. Check again in a few minutes before doing anything else.'),
    failed: T('The restore failed.'),
    seen: (state) => STAGE_STEP[state.stage] && cover.step(STAGE_STEP[state.stage]),
  });
  bk.checked = null;
  bk.rpp = '';
  bk.confirm = '';
  cover.step(5, T('Restored {n} records. Reloading...', { n: fmtInt(Number(job.result?.records) || 0) }));
  setTimeout(() => globalThis.location.reload(), RELOAD_MS);
  return true;
}

export async function restoreNow() {
  const checked = bk.checked;
  if (bk.busy || !checked) return;
  const typed = bk.confirm.trim();
  if (typed !== BL.S.session?.company) {
    say('rmsg', T('The name does not match. Type the company name exactly as shown at the top of the page.'), true);
    return;
  }
  if (BL.pending() > 0) {
    say('rmsg', T('Send your waiting changes first: this device has changes the server has not received yet.'), true);
    return;
  }
  bk.busy = true;
  lock(true);
  BL.holdSync(true);
  const cover = openCover();
  cover.step(1);
  let restored = false;
  try {
    restored = await run(checked, typed, cover);
  } catch (err) {
    cover.close();
    say('rmsg', `${failureText(err)} ${T('Nothing has been changed unless it says Restored.')}`, true);
  } finally {
    if (!restored) {
      BL.holdSync(false);
      bk.busy = false;
      lock(false);
    }
  }
}
