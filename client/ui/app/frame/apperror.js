// The red bar for any failure nothing else handled, and the two page-wide
// listeners that feed it.

import { esc } from './esc.js';

export function showAppError(msg) {
  const text = msg === undefined || msg === null ? '' : String(msg);
  if (!text || /resizeobserver loop/i.test(text)) return;
  let bar = document.getElementById('apperr');
  if (!bar) {
    bar = document.createElement('div');
    bar.id = 'apperr';
    bar.className = 'apperr';
    bar.setAttribute('role', 'alert');
    bar.onclick = () => bar.remove();
    bar.innerHTML = `<span class="apperr-msg"></span><button type="button" class="apperr-close" aria-label="${esc(T('Close'))}">✕</button>`;
    document.body.append(bar);
  }
  bar.querySelector('.apperr-msg').textContent = T('Something went wrong: {msg}  (tap to close; please send a screenshot)', { msg: text });
}

export function installErrorListeners() {
  globalThis.addEventListener('error', (e) => {
    let msg = e.error?.message || e.message || 'error';
    if (e.filename) msg += ` — ${e.filename.split('/').pop()}:${e.lineno}`;
    showAppError(msg);
  });
  globalThis.addEventListener('unhandledrejection', (e) => {
    const r = e.reason;
    showAppError(r?.message || (r !== undefined && r !== null && String(r)) || 'unknown');
  });
}
