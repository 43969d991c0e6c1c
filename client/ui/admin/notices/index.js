// The Customer notices card of Settings (admins): which notices go, when and
// for what, where replies go, the daily limit, the wording per language, and
// the last run. Online only; every handler redraws what it needs itself.

import { FIELD_BOXES, fieldsFromBoxes } from './fields.js';
import { loadOnce } from './load.js';
import { cardHtml, kindsHtml } from './panel.js';
import { nt, setWording } from './state.js';
import { saveNotices } from './save.js';

// The settings are asked of the server when the card is first drawn.
export function noticesCardHtml() {
  loadOnce();
  return cardHtml();
}

function showLanguage(select) {
  nt.lang = select.value;
  const words = document.getElementById('ntwords');
  if (words) words.innerHTML = kindsHtml();
}

function keepWording(el) {
  setWording(nt.lang, el.dataset.kind, el.dataset.part, el.value);
}

const keepFields = () => Object.assign(nt.draft, fieldsFromBoxes());
const fieldBoxes = FIELD_BOXES.map((id) => `#${id}`).join(',');

// Another person's company must not show what this one loaded.
function forget() {
  Object.assign(nt, { answer: null, draft: null, offline: false, busy: false, msg: { text: '', bad: false } });
}

export const noticesPart = {
  name: 'notices',
  roles: ['admin'],
  redraw: 'none',
  signedOut: forget,
  actions: { ntsave: saveNotices },
  changes: [
    { on: '#ntlang', run: showLanguage },
    { on: fieldBoxes, run: keepFields },
  ],
  inputs: [
    { on: '#ntwords input, #ntwords textarea', run: keepWording },
    { on: fieldBoxes, run: keepFields },
  ],
};
