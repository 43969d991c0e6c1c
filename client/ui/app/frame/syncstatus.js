// The words, mark and tip that say whether this device's changes have reached
// the server.

import { esc } from './esc.js';

function sameDay(a, b) {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

// When the last good sync finished: the time today, else the date without its year and the time.
export function lastSyncText(lastSync, now = new Date()) {
  if (!lastSync) return '';
  const d = new Date(lastSync);
  const clock = fmtClock(d, false);
  if (sameDay(d, now)) return clock;
  const date = fmtLongDate(d.getFullYear(), d.getMonth(), d.getDate(), false)
    .replace(/,?\s*\d{4}$/, '')
    .replace(/^\d{4}\s*/, '');
  return `${date} ${clock}`;
}

export function syncStatusInfo({ syncing, online, serverBusy, lastSync }, pending, now = new Date()) {
  const when = lastSyncText(lastSync, now);
  if (syncing && !lastSync) {
    return { text: T('Syncing…'), mark: 'busy', tip: T('Fetching your data for the first time') };
  }
  if (!online && serverBusy) {
    return { text: T('Server busy'), mark: 'busy', tip: T('The server is busy; your changes are kept and will be sent.') };
  }
  if (!online) {
    return when
      ? { text: T('Offline · {when}', { when }), mark: 'off', tip: T('No connection to the server. Last synced {when}.', { when }) }
      : { text: T('Offline'), mark: 'off', tip: T('No connection to the server yet.') };
  }
  if (pending > 0) {
    return {
      text: when ? T('Sending · {when}', { when }) : T('Sending'),
      mark: 'busy',
      tip: Tn(pending, '{n} change still to reach the server. Last synced {when}.',
        '{n} changes still to reach the server. Last synced {when}.', { when: when || T('never') }),
    };
  }
  if (!when) return { text: T('Syncing…'), mark: 'busy', tip: T('Fetching your data') };
  return {
    text: T('Synced {when}', { when }),
    mark: 'ok',
    tip: T('Everything on this device has reached the server. Last synced {when}.', { when }),
  };
}

// The count of waiting changes rides inside the pill, so the bar keeps its
// width and height whatever the sync state; its words are the tip and what a
// screen reader hears.
function waitingBadge(pend) {
  if (pend <= 0) return '';
  const words = esc(T('{pend} waiting to send', { pend }));
  return `<span class="pend" title="${words}"><span aria-hidden="true">${esc(fmtInt(pend))}</span><span class="sr">${words}</span></span>`;
}

// Screen readers hear the state when it changes (synced, sending, offline),
// not every new time of the last sync.
let lastMark = '';

export function announceSyncState() {
  const info = syncStatusInfo(BL.S, BL.pending());
  const key = `${info.mark}|${BL.S.online}`;
  if (key === lastMark) return;
  lastMark = key;
  document.getElementById('announce').textContent = info.text;
}

export function syncStatus() {
  const pend = BL.pending();
  const info = syncStatusInfo(BL.S, pend);
  return `<span id="syncStatus" class="sync ${info.mark}" title="${esc(info.tip)}"><span class="synctext">${esc(info.text)}</span>${waitingBadge(pend)}</span>`;
}
