// The language dialog: language and money symbol, each applied by a reload.

import { CURRENCIES, LANGUAGES } from './languages.js';

export function languageDialogBody({ T, lang, curId }) {
  const opt = (id, label, current) =>
    `<option value="${id}"${id === current ? ' selected' : ''}>${label}</option>`;
  return `<div class="form">
  <label class="field"><span>${T('Language')}</span>
    <select id="langsel">${LANGUAGES.map(([id, name]) => opt(id, name, lang)).join('')}</select></label>
  <label class="field"><span>${T('Money symbol')}</span>
    <select id="cursel">${CURRENCIES.map(([id, sym]) => opt(id, `${sym} ${id}`, curId)).join('')}</select></label>
  <p class="note">${T('The language sets the wording, dates and number layout. The money symbol only changes how amounts are shown: Orvella! Rezevo does not convert between currencies.')}</p>
</div>`;
}
