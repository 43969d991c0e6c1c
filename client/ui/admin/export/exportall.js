// "Export everything" (`exall`): the server writes the archive as a job, the
// panel follows it in words, then the file is fetched and saved through the
// desktop program's save dialog or the browser's download.

import { followJob } from '../shared/followjob.js';
import { saveFile } from '../shared/savefile.js';
import { redrawPanel } from './panel.js';
import { ex, failureText, say } from './state.js';

const EXPORT_TRIES = 900;

const exportName = (day) => `orvella-rezevo-export-${day}.zip`;

const zipFile = () => ({ type: 'application/zip', ext: 'zip', label: T('ZIP archive') });

async function run() {
  say('msg', T('Starting the export…'));
  const started = await BL.exportStart();
  const id = String(started?.job ?? '');
  say('msg', T('Writing the files. This can take a minute for a large company…'));
  const job = await followJob(id, {
    tries: EXPORT_TRIES,
    late: T('The export is taking longer than expected. Try again in a few minutes.'),
    failed: T('The export failed.'),
  });
  const records = fmtInt(Number(job.result?.records) || 0);
  say('msg', T('Downloading the file ({records} records)…', { records }));
  const bytes = await BL.exportFile(id).catch((err) => {
    if (err?.offline) throw err;
    throw new Error(T('The export was made but its file could not be downloaded ({err}). Try again.', { err: String(err?.message ?? err) }));
  });
  const name = exportName(BL.todayISO());
  if (await saveFile(name, bytes, zipFile())) {
    say('msg', T('Exported {records} records to {name}.', { records, name }));
  } else {
    say('msg', T('The export was not saved.'), true);
  }
}

export async function exportEverything() {
  if (ex.busy) return;
  ex.busy = 'export';
  redrawPanel();
  try {
    await run();
  } catch (err) {
    say('msg', failureText(err), true);
  } finally {
    ex.busy = '';
    redrawPanel();
  }
}
