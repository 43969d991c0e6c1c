// The language dialog: language and money symbol, each applied by a reload.

import { CURRENCIES, LANGUAGES } from './languages.js';

// The two pickers and their note; `ids` names the pickers (the dialog's and
// Settings' are handled alike).
export function languagePickers({ T, lang, curId, ids }) {
  const opt = (id, label, current, named = '') =>
    `<option value="${id}"${named && ` lang="${named}"`}${id === current ? ' selected' : ''}>${label}</option>`;
  // Each language is named in itself, and marked so, as screen readers then say it rightly.
  return `<label class="field"><span>${T('Language')}</span>
    <select id="${ids.lang}">${LANGUAGES.map(([id, name]) => opt(id, name, lang, id)).join('')}</select></label>
  <label class="field"><span>${T('Money symbol')}</span>
    <select id="${ids.cur}">${CURRENCIES.map(([id, sym]) => opt(id, `${sym} ${id}`, curId)).join('')}</select></label>
  <p class="note">${T('The language sets the wording, dates and number layout. The money symbol only changes how amounts are shown: Orvella! Rezevo does not convert between currencies.')}</p>`;
}

export function languageDialogBody({ T, lang, curId }) {
  return `<div class="form">
  ${languagePickers({ T, lang, curId, ids: { lang: 'langsel', cur: 'cursel' } })}
</div>`;
}
