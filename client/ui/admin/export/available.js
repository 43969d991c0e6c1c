// Whether this company may still import an export: asked of the server when
// the panel is first drawn, and again at a later drawing while no answer came
// (no signal). The panel follows the signal: it is drawn again when the data
// layer's connection state changes.

import { redrawPanel } from './panel.js';
import { ex, failureText, offline } from './state.js';

let watching = false;

function watchSignal() {
  if (watching) return;
  watching = true;
  BL.on(() => {
    const el = document.getElementById('exbody');
    if (!el || el.dataset.offline === String(offline())) return;
    redrawPanel();
    askOnce();
  });
}

export function askOnce() {
  watchSignal();
  if (ex.asking || ex.available !== null || offline()) return;
  ex.asking = true;
  BL.standaloneAvailable()
    .then((answer) => {
      ex.available = answer?.available === true;
      ex.askFailed = '';
    })
    .catch((err) => {
      ex.askFailed = err?.offline ? '' : failureText(err); // asked again at the next drawing
    })
    .finally(() => {
      ex.asking = false;
      redrawPanel();
    });
}
