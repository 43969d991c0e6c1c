// Asks the server for the company's notice settings when the card is first
// drawn, and again after a request failed for want of signal.

import { redrawCard } from './panel.js';
import { nt, say, take } from './state.js';

export function loadOnce() {
  if (nt.answer || nt.loading) return;
  nt.loading = true;
  BL.noticeSettings()
    .then((answer) => {
      take(answer);
      nt.offline = false;
    })
    .catch((err) => {
      nt.offline = Boolean(err?.offline);
      if (!nt.offline) say(String(err?.message ?? err), true);
    })
    .finally(() => {
      nt.loading = false;
      redrawCard();
    });
}
