// The banners under the toolbar: new version, outdated client, refused
// changes, changes dropped by a restore, balances that failed to load, lost
// signal or a busy server.

import { setHtml } from './dom.js';
import { esc } from './esc.js';
import { isAdmin } from './state.js';
import { UPD, updBanner } from './update.js';

const banner = (look, msg, button) =>
  `<div class="banner${look ? ` ${look}` : ''}"><span class="msg">${msg}</span>${button ?? ''}</div>`;
const button = (act, label, primary) =>
  `<button type="button" class="btn small${primary ? ' primary' : ''}" data-act="${act}">${label}</button>`;

export function bannersFor({ S, pending, rejected, admin, update }) {
  const out = [];
  if (update?.found) out.push(updBanner(update));
  if (S.updateRequired) out.push(banner('bad', T('This app is out of date. Reload the page to update.')));
  if (rejected.length) {
    const message = esc(trMsg(rejected[rejected.length - 1].message));
    out.push(banner('bad', Tn(rejected.length, '{n} change was not accepted: {message}',
      '{n} changes were not accepted: {message}', { message }), button('dismiss', T('OK'))));
  }
  if (S.droppedByRestore) {
    out.push(banner('bad', Tn(S.droppedByRestore,
      '{n} change waiting on this device was not sent: the company was restored from a backup, so this device now shows the restored data.',
      '{n} changes waiting on this device were not sent: the company was restored from a backup, so this device now shows the restored data.'),
    button('dismissrestored', T('OK'))));
  }
  if (admin && S.ledgerErr) {
    const why = S.ledgerErr === 'offline' ? T('No signal') : T('Balances could not be refreshed ({err})', { err: esc(S.ledgerErr) });
    const text = S.ledger
      ? T('{why}: what people owe may be missing or out of date (showing the last saved balances plus recent activity).', { why })
      : T('{why}: what people owe may be missing or out of date.', { why });
    out.push(banner('bad', text, button('ledgerretry', T('Try again'))));
  }
  if (!S.online && S.serverBusy) {
    out.push(banner('', T('The server is busy; your changes are kept and will be sent.'), button('retry', T('Try now'))));
  } else if (!S.online) {
    const more = pending > 0
      ? Tn(pending, '{n} change will be sent when you are back online.', '{n} changes will be sent when you are back online.')
      : T('You can keep working; changes are sent when you are back online.');
    out.push(banner('', `${T('No signal.')} ${more}`, button('retry', T('Try now'))));
  }
  return out.join('');
}

export function banners() {
  return bannersFor({ S: BL.S, pending: BL.pending(), rejected: BL.rejected(), admin: isAdmin(), update: UPD });
}

export function renderBanners() {
  setHtml(document.getElementById('banners'), BL.S.session ? banners() : '');
}
