// What is known about a new version of the desktop program, and its banner.

import { esc } from './esc.js';

export const UPD = { found: null, busy: false, err: '', timer: null };

export function updBanner(u = UPD) {
  if (u.busy) return `<div class="banner tip"><span class="msg">${T('Downloading the new version…')}</span></div>`;
  const err = u.err ? ` <span class="err">${esc(u.err)}</span>` : '';
  return `<div class="banner tip"><span class="msg">${T('A new version of Orvella! Rezevo ({version}) is ready.', { version: esc(u.found?.version) })}${err}</span>
<button type="button" class="btn small primary" data-act="doupdate">${T('Update and restart')}</button></div>`;
}
