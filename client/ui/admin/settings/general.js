// The "Display and language" tab: language and money symbol, the colours of
// this device, and the screen to open on.

import { THEMES, storedTheme } from '../theme/themes.js';
import { startView } from './startview.js';

function card(id, heading, body, cls = '') {
  // i18n: headings marked where generalHtml names them
  const title = T(heading);
  return `<section class="panel setcard${cls}" aria-labelledby="${id}"><h2 class="panel-title" id="${id}">${esc(title)}</h2>${body}</section>`;
}

function appearanceHtml() {
  const current = storedTheme();
  // i18n: labels marked in THEMES
  const options = THEMES.map(([value, label]) => `<option value="${value}"${value === current ? ' selected' : ''}>${esc(T(label))}</option>`).join('');
  return `<label class="field"><span>${esc(T('Colours (this device)'))}</span><select id="theme" class="box">${options}</select></label>`;
}

function startupHtml() {
  const ticked = startView() === 'work' ? ' checked' : '';
  return `<label class="check"><input type="checkbox" id="startview"${ticked}> ${esc(T('Open straight into Schedule instead of Areas'))}</label>`;
}

export function generalHtml() {
  const pickers = globalThis.languagePickers({ lang: 'setlang', cur: 'setcur' });
  return [
    card('setlang-h', /* i18n */ 'Language', pickers, ' tall'),
    card('settheme-h', /* i18n */ 'Appearance', appearanceHtml()),
    card('setstart-h', /* i18n */ 'Startup', startupHtml()),
  ].join('');
}
