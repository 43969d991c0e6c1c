// The toolbar: brand with the company's name, the sections bar and the sync
// bar. Rebuilt from the session and the data layer's state on every render.

import { $, isPhone, setHtml } from './dom.js';
import { esc } from './esc.js';
import { GLOBE_ICON, ICON } from './icons.js';
import { roleOf, screenShown, sectionsFor } from './registry.js';
import { isAdmin, me } from './state.js';
import { announceSyncState, syncStatus } from './syncstatus.js';

function sectionsHtml(list, shown) {
  if (list.length < 2) return '';
  const tabs = list
    .map((s) => {
      const current = shown === s;
      // the digit is announced as the button's shortcut, not as part of its name;
      // the tip keeps it where a narrower window hides its box
      const key = s.key ? `<kbd aria-hidden="true">${s.key}</kbd>` : '';
      const shortcut = s.key ? ` aria-keyshortcuts="${s.key}" title="${esc(s.label())} (${s.key})"` : '';
      return `<button type="button" role="tab" data-view="${s.view}" aria-selected="${current}"${shortcut}>${s.icon ?? ''}<span>${esc(s.label())}</span>${key}</button>`;
    })
    .join('');
  return `<div class="sectabs" role="tablist">${tabs}</div>`;
}

// An icon button keeps its words as its name and tip: the bar stays on one line.
const iconButton = (act, label, icon, cls) =>
  `<button type="button" class="btn quiet small iconbtn ${cls}" data-act="${act}" title="${esc(label)}" aria-label="${esc(label)}">${icon}</button>`;

function syncbarHtml() {
  const S = BL.S;
  const conn = S.syncing ? 'busy' : S.online ? '' : 'off';
  const parts = [];
  if (isAdmin()) {
    parts.push(`<button type="button" class="btn small primary newcust" data-act="newcust">${ICON.add}<span class="words">${esc(T('+ Customer'))}</span></button>`);
  }
  parts.push(`<span class="conn ${conn}" title="${esc(S.online ? T('Connected') : T('Offline'))}"></span>`);
  parts.push(`<span class="who">${esc(me()?.name)}</span>`);
  parts.push(syncStatus());
  parts.push(iconButton('lang', T('Language'), GLOBE_ICON, 'globe'));
  parts.push(iconButton('signout', T('Sign out'), ICON.signout, 'signoutbtn'));
  return parts.join('');
}

export function renderShell() {
  $('bar').hidden = false;
  document.body.classList.add('signed-in');
  $('brandSub').textContent = me()?.company ?? '';
  const nav = $('nav');
  const role = roleOf(me());
  const html = sectionsHtml(sectionsFor(role, isPhone()), screenShown(role, isPhone()));
  nav.hidden = !html;
  setHtml(nav, html);
  setHtml($('syncbar'), syncbarHtml());
  announceSyncState();
}
