// Asks the server for the company's notice settings when the card is first
// drawn; after a request failed for want of signal, each drawing asks again
// until the server answers, keeping what was typed meanwhile.

import { redrawCard } from './panel.js';
import { nt, say, take } from './state.js';

export function loadOnce() {
  if (nt.loading || (nt.answer && !nt.offline)) return;
  nt.loading = true;
  BL.noticeSettings()
    .then((answer) => {
      if (!nt.answer) take(answer);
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
