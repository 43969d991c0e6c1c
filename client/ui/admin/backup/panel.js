// The Backup and restore panel's markup, filled from memory so that a redraw
// loses nothing typed or chosen.

import { bk } from './state.js';

const line = (id, m) => `<span id="${id}" class="bkmsg${m.bad ? ' bad' : ''}" role="status">${esc(m.text)}</span>`;

function hidden(id, value, autocomplete, label) {
  return `<label class="field"><span>${esc(label)}</span><input id="${id}" type="password" autocomplete="${autocomplete}" value="${esc(value)}"></label>`;
}

function peopleNote() {
  return T("Restoring {bold} with what is in this file: customers, jobs, what is owed, worksheets, notes and settings. Anything done since the backup is lost. People added since stay, people removed since stay removed, and nobody's password changes. Everyone's phone and computer will reload its data, so ask your team to stop using the app until it finishes. A safety copy of the data as it is now is downloaded first (with the same passphrase).", {
    bold: `<b>${esc(T('replaces everything in this company'))}</b>`,
  });
}

// The confirmation after a passed check.
export function confirmHtml() {
  const info = bk.checked?.info;
  if (!info) return '';
  const when = Number.isNaN(Date.parse(info.made_at)) ? String(info.made_at ?? '') : fmtDateTime(new Date(info.made_at));
  const counts = T(', backed up {when}: {records} records, {people} people.', {
    when,
    records: fmtInt(Number(info.records) || 0),
    people: String(info.people ?? ''),
  });
  return `<div class="banner bkwarn" role="note"><p><b>${esc(info.company_name ?? '')}</b>${esc(counts)}</p><p>${peopleNote()}</p></div>
<div class="bkrow"><label class="field"><span>${esc(T('Type the company name to confirm'))}</span><input id="bkconfirm" type="text" autocomplete="off" aria-label="${esc(T('Company name'))}" value="${esc(bk.confirm)}"></label>
<button type="button" class="btn danger" data-act="bkrestore" id="bkrestore">${esc(T('Restore now'))}</button></div>`;
}

export function backupPanelHtml() {
  const warn = `<b>${esc(T('Nobody can recover a lost passphrase'))}</b>`;
  const chosen = bk.file ? esc(bk.file.name) : esc(T('No file chosen'));
  return `<section class="panel setcard bkcard" aria-labelledby="bk-h">
<h2 class="panel-title" id="bk-h">${esc(T('Backup and restore'))}</h2>
<p class="note">${esc(T('A complete copy of this company (customers, jobs, what is owed, worksheets, notes, settings and people) saved as one encrypted file on this computer. Only Orvella! Rezevo can open it, and only with the passphrase you choose here.'))}</p>
<p class="note">${T('{warn}, not even us, so keep it safe and apart from the file.', { warn })}</p>
<div class="bkrow">${hidden('bkpp', bk.pp, 'new-password', T('Passphrase (at least 12 characters)'))}${hidden('bkpp2', bk.pp2, 'new-password', T('Passphrase again'))}</div>
<div class="bkact"><button type="button" class="btn primary" data-act="bkdownload" id="bkdl"${bk.busy ? ' disabled' : ''}>${esc(T('Download encrypted backup'))}</button>${line('bkmsg', bk.msg)}</div>
<hr class="bkrule">
<h3 class="bksub">${esc(T('Restore from a backup file'))}</h3>
<p class="note">${esc(T('Choose a file made by this page, enter its passphrase, and check it. Nothing changes until you confirm.'))}</p>
<div class="bkrow">
<div class="field"><span id="bkfile-l">${esc(T('Backup file'))}</span>
<span class="bkpick"><label class="btn small"><input id="bkfile" type="file" class="bkfilein" accept=".rwbackup,.rwBackup,.RWBACKUP,.blsyncbackup,.txt,text/plain" aria-labelledby="bkfile-l"><span aria-hidden="true">${esc(T('Choose…'))}</span></label>
<span id="bkfname" class="bkfname">${chosen}</span></span></div>
${hidden('bkrpp', bk.rpp, 'off', T("The file's passphrase"))}</div>
<div class="bkact"><button type="button" class="btn" data-act="bkcheck" id="bkck">${esc(T('Check the file'))}</button>${line('bkrmsg', bk.rmsg)}</div>
<div id="bkconfirmarea">${confirmHtml()}</div>
</section>`;
}
