// Saving the customer window: the job is read and checked before the customer
// is saved, so a failed check queues nothing at all; then the customer, the
// job, the notes, and a new note about the job shown.

import { saveCustomer } from '../customer/save.js';
import { createJob, jobPatch, readJob } from '../job/read.js';
import { isEmptyPatch } from '../shared/patch.js';
import { NEW_JOB } from './details.js';
import { saveNotes } from './notes.js';

// Answers true to keep the window open.
export function saveWindow(dlg, win) {
  const wanted = win.jobs.length > 0 || Boolean(dlg.querySelector('#f_addjob')?.checked);
  const values = wanted ? readJob(dlg) : null;
  if (wanted && !values) return true;
  if (saveCustomer(dlg, win.custId) === false) return true;

  let jobId = win.shown === NEW_JOB ? null : win.shown;
  if (wanted && jobId == null) {
    jobId = createJob(win.custId, values);
    win.shown = jobId;
  } else if (wanted) {
    const stored = BL.get('job', jobId);
    const patch = stored ? jobPatch(stored.data, values) : {};
    if (!isEmptyPatch(patch)) BL.upsert('job', jobId, patch);
    if (!stored) jobId = null; // removed meanwhile: nothing left to edit or to note
  }
  saveNotes(dlg, win.custId, jobId);
  toast(T('Saved'));
  return undefined;
}
