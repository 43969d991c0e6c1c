// Self-update of the desktop program: what is known about a new version, its
// banner, the check of the signed feed and the install. Outside the desktop
// shell (a browser) none of this runs.

import { esc } from './esc.js';

export const UPD = { found: null, busy: false, err: '', timer: null };

const FIRST_CHECK_MS = 4000;
const CHECK_EVERY_MS = 6 * 3600 * 1000;

const shell = () => globalThis.RezevoShell ?? null;
const canUpdate = (s = shell()) => typeof s?.checkUpdate === 'function' && typeof s?.restart === 'function';

const redraw = () => globalThis.render(true);

export function updBanner(u = UPD) {
  if (u.busy) return `<div class="banner tip" role="status"><span class="msg">${T('Downloading the new version…')}</span></div>`;
  const err = u.err ? ` <span class="err">${esc(u.err)}</span>` : '';
  return `<div class="banner tip" role="status"><span class="msg">${T('A new version of Orvella! Rezevo ({version}) is ready.', { version: esc(u.found?.version) })}${err}</span>
<button type="button" class="btn small primary" data-act="doupdate">${T('Update and restart')}</button></div>`;
}

// One look at the feed. Failures are left for the next scheduled check; an
// update already found stays as it is.
export async function checkUpdate() {
  const s = shell();
  if (!canUpdate(s) || UPD.busy) return;
  try {
    const found = await s.checkUpdate();
    if (found && !UPD.found) {
      UPD.found = found;
      redraw();
    }
  } catch {
    // no signal, no feed or a bad document: tried again in six hours
  }
}

export async function doUpdate() {
  if (!UPD.found || UPD.busy) return;
  Object.assign(UPD, { busy: true, err: '' });
  redraw();
  try {
    await UPD.found.downloadAndInstall();
    await shell().restart();
  } catch {
    Object.assign(UPD, { busy: false, err: T('The update did not install. Try again, or download the app again from the website.') });
    redraw();
    // The button went away while installing; give it the focus back.
    if (document.activeElement === document.body) document.querySelector('[data-act="doupdate"]')?.focus();
  }
}

// Checks 4 seconds after start and then every 6 hours for as long as the page lives.
export function startUpdateTimer() {
  if (UPD.timer || !canUpdate()) return;
  UPD.timer = setTimeout(() => {
    UPD.timer = setInterval(checkUpdate, CHECK_EVERY_MS);
    checkUpdate();
  }, FIRST_CHECK_MS);
}
