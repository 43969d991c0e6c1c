// The Notes tab: every note of the customer in its own framed row, and a box
// for a new one; and what Save makes of them.

import { esc } from '../../app/frame/esc.js';
import { serviceName } from '../../app/payments/joblabel.js';
import { isEmptyPatch } from '../shared/patch.js';

const NOTE_LIMIT = 5000;

const check = (attrs, label, checked) =>
  `<label class="check"><input type="checkbox" ${attrs}${checked ? ' checked' : ''}> ${esc(label)}</label>`;

function noteRow(note, jobIds) {
  const d = note.data;
  const job = d.job != null && jobIds.has(d.job) ? BL.get('job', d.job) : null;
  const date = d.note_date ? `<span class="num">${esc(ukdate(d.note_date))}</span>` : '';
  const chip = job ? ` <span class="chip">${esc(serviceName(job.data))}</span>` : '';
  const head = date || chip ? `<div class="cw-note-head">${date}${chip}</div>` : '';
  return `<div class="cw-note" data-note="${esc(note.uuid)}">${head}
<textarea rows="2" maxlength="${NOTE_LIMIT}" aria-label="${esc(T('Note'))}">${esc(d.body)}</textarea>
<div class="cw-note-ticks">${check('data-f="print"', T('Show on worksheets (staff see it)'), d.print_on_list)}${check('data-f="remove"', T('Remove'), false)}</div></div>`;
}

export function notesPane(custId, jobIds) {
  const notes = (BL.custIdx().note.get(custId) ?? []).filter((n) => n.data.body);
  const rows = notes.length
    ? notes.map((n) => noteRow(n, new Set(jobIds))).join('')
    : `<p class="note">${esc(T('No notes yet.'))}</p>`;
  return `<div class="cw-notes">${rows}</div>
<div class="cw-newnote">
  <label class="field"><span>${esc(T('Add a note (optional)'))}</span><textarea id="n_body" rows="2" maxlength="${NOTE_LIMIT}" placeholder="${esc(T('e.g. Gate code 1234, dog in garden'))}"></textarea></label>
  ${check('id="n_print"', T('Show on worksheets (staff see it)'), true)}
</div>`;
}

// What Save does with one note row: 'remove', or the patch of what changed
// (empty when nothing did). Surrounding spaces are never a change.
export function noteChange(stored, { body, print, remove }) {
  const text = body.trim();
  if (remove || !text) return 'remove';
  const patch = {};
  if (text !== (stored.body ?? '').trim()) patch.body = text;
  if (print !== Boolean(stored.print_on_list)) patch.print_on_list = print;
  return patch;
}

// The rows as typed, for notes that still exist.
function typedNotes(dlg) {
  return [...dlg.querySelectorAll('#cw_notes [data-note]')].map((row) => ({
    id: row.dataset.note,
    body: row.querySelector('textarea').value,
    print: row.querySelector('[data-f=print]').checked,
    remove: row.querySelector('[data-f=remove]').checked,
  }));
}

// `jobId`: the job shown once the job is saved, so a new note is about it.
export function saveNotes(dlg, custId, jobId) {
  for (const typed of typedNotes(dlg)) {
    const note = BL.get('note', typed.id);
    if (!note) continue;
    const change = noteChange(note.data, typed);
    if (change === 'remove') BL.remove('note', typed.id);
    else if (!isEmptyPatch(change)) BL.upsert('note', typed.id, change);
  }
  const body = dlg.querySelector('#n_body').value.trim();
  if (!body) return;
  const note = { customer: custId, body, print_on_list: dlg.querySelector('#n_print').checked, note_date: BL.todayISO() };
  if (jobId) note.job = jobId;
  BL.upsert('note', BL.uuid(), note);
}
