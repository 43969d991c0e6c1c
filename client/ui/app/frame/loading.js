// What the main area shows until the first download has finished: every
// screen would otherwise draw an empty company ("nothing due", "no debts").

import { esc } from './esc.js';

// How far a first download has come, as a share of the company's changes, or
// null while the server has not said where they end.
export function downloadShare(download) {
  if (!download || !(download.last > 0)) return null;
  return Math.min(0.99, Math.max(0, download.position / download.last));
}

export function loadingLine(S) {
  const d = S.download;
  if (d) {
    const count = fmtInt(d.received);
    const records = Tn(d.received, '{count} record received', '{count} records received', { count });
    const share = downloadShare(d);
    return share === null ? records : `${records} · ${T('about {pct}%', { pct: Math.floor(share * 100) })}`;
  }
  if (!S.syncing && !S.online) return T('Your data will load as soon as the server can be reached.');
  return T('Fetching your data for the first time');
}

export function loadingHTML(S) {
  const share = downloadShare(S.download);
  const bar = share === null ? '<progress></progress>' : `<progress max="100" value="${Math.round(share * 100)}"></progress>`;
  return `<section class="panel loading"><h1 class="title">${esc(T('Loading…'))}</h1>
<div id="loadProgress" role="status">${bar}<p class="muted">${esc(loadingLine(S))}</p></div></section>`;
}
