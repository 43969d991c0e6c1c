// The Customer notices card's markup, drawn from memory so that a redraw
// loses nothing typed.

import { KINDS, nt, wordingOf } from './state.js';

const checked = (on) => (on ? ' checked' : '');

// the client's languages, from the page's translation module
const languageOptions = (chosen) => globalThis.LANGUAGES.map(([id, name]) => `<option value="${id}" lang="${id}"${id === chosen ? ' selected' : ''}>${esc(name)}</option>`).join('');

function box(id, label, value, attrs = '') {
  return `<label class="field"><span>${esc(label)}</span><input id="${id}" class="box" value="${esc(value)}"${attrs}></label>`;
}

function switchesHtml(s) {
  // i18n: labels marked in KINDS
  const line = (id, kind, on) => `<label class="check"><input type="checkbox" id="${id}"${checked(on)}> ${esc(T(KINDS[kind]))}</label>`;
  const monthly = `<label class="check"><input type="checkbox" id="ntstatements"${checked(s.statements)}> ${esc(T('Monthly statements to customers who owe'))}</label>`;
  return `<div class="ntrow ntswitches">${line('ntreminders', 'reminder', s.reminders)}${line('ntreceipts', 'receipt', s.receipts)}${monthly}</div>`;
}

function whenHtml(s) {
  const option = (value, label) => `<option value="${value}"${s.trigger === value ? ' selected' : ''}>${esc(label)}</option>`;
  return `<div class="ntrow">${box('nttime', T('Reminder time'), s.reminder_time, ' type="time"')}
<label class="field"><span>${esc(T('Remind for'))}</span><select id="nttrigger" class="box">${option('worksheet', T('Jobs on a worksheet'))}${option('due', T('Jobs due'))}</select></label>
${box('ntstday', T('Statement day of the month'), s.statement_day, ' type="number" min="1" max="28" step="1" inputmode="numeric"')}</div>
<label class="field"><span>${esc(T("Customers' language, unless set on the customer"))}</span><select id="ntcustlang" class="box">${languageOptions(s.language)}</select></label>
<div class="ntrow">${box('ntreply', T('Replies go to'), s.reply_to, ' type="email" autocomplete="email"')}${box('ntlimit', T('E-mails a day at most'), s.daily_limit, ' type="number" min="1" max="5000" step="1" inputmode="numeric"')}</div>`;
}

// The subject and text of each notice in the chosen language.
export function kindsHtml() {
  const kind = (k) => {
    const w = wordingOf(nt.lang, k);
    // i18n: labels marked in KINDS
    const title = T(KINDS[k]);
    return `<fieldset class="ntwording"><legend>${esc(title)}</legend>
<label class="field"><span>${esc(T('Subject'))}</span><input id="ntsubj-${k}" class="box" data-kind="${k}" data-part="subject" value="${esc(w.subject)}"></label>
<label class="field"><span>${esc(T('Text'))}</span><textarea id="ntbody-${k}" class="box" rows="6" data-kind="${k}" data-part="body">${esc(w.body)}</textarea></label></fieldset>`;
  };
  return Object.keys(KINDS).map(kind).join('');
}

function wordingHtml() {
  return `<h3 class="bksub">${esc(T('Wording'))}</h3>
<label class="field"><span>${esc(T('Language'))}</span><select id="ntlang" class="box">${languageOptions(nt.lang)}</select></label>
<div id="ntwords">${kindsHtml()}</div>`;
}

function lastRunHtml() {
  const { last_run_at: at, last_run_note: note } = nt.answer;
  const when = at && !Number.isNaN(Date.parse(at)) ? T('Last run: {when}', { when: fmtDateTime(new Date(at)) }) : T('No run yet.');
  const failure = note ? `<p class="note bad">${esc(trMsg(note))}</p>` : '';
  return `<p class="note">${esc(when)}</p>${failure}`;
}

function bodyHtml() {
  if (!nt.answer) {
    const text = nt.offline ? T('You need signal for this.') : nt.msg.text || T('Loading…');
    return `<p class="note${nt.msg.bad ? ' bad' : ''}" role="status">${esc(text)}</p>`;
  }
  const s = nt.draft;
  const offline = nt.offline || !BL.S.online;
  const off = nt.busy || offline ? ' disabled' : '';
  const signal = offline ? `<p class="note bad">${esc(T('You need signal for this.'))}</p>` : '';
  return `${switchesHtml(s)}${whenHtml(s)}${wordingHtml()}${lastRunHtml()}${signal}
<div class="bkact"><button type="button" class="btn primary" data-act="ntsave" id="ntsave"${off}>${esc(T('Save'))}</button><span id="ntmsg" class="bkmsg${nt.msg.bad ? ' bad' : ''}" role="status">${esc(nt.msg.text)}</span></div>`;
}

export function cardHtml() {
  return `<section class="panel setcard ntcard" aria-labelledby="nt-h">
<h2 class="panel-title" id="nt-h">${esc(T('Customer notices'))}</h2>
<p class="note">${esc(T('E-mails to customers, sent once from your server: a reminder the day before a visit, a receipt when End of Day signs the worksheet off, and a statement of what they owe.'))}</p>
<div id="ntbody">${bodyHtml()}</div></section>`;
}

// Draws the card's inside again where it is shown.
export function redrawCard() {
  const el = document.getElementById('ntbody');
  if (el) el.innerHTML = bodyHtml();
}
