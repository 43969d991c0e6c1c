// Asks the server once per address what the sign-in screen should offer.

import { UI, me } from '../frame/state.js';

let askedOf = null;

export function forgetConfig() {
  askedOf = null;
}

export function loadConfig(redraw) {
  if (BL.needsServer()) return;
  const of = `${BL.baseURL()}|${BL.needsServer()}`;
  if (of === askedOf) return;
  askedOf = of;
  Promise.resolve()
    .then(() => BL.config())
    .then((c) => {
      UI.signupOpen = c?.signup_open === true;
      UI.needsCompany = c?.login_needs_company !== false;
      UI.mail = c?.mail === true;
    })
    .catch(() => {
      UI.signupOpen = false;
    })
    .finally(() => {
      if (!me()) redraw();
    });
}
