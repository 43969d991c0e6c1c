// A dialog shown as a box beside its button, so that the window it was
// opened from stays open. Buttons are as a modal's.

import { openPop } from '../kit/popbox.js';

export function popForm(anchor, title, body, buttons, onOpen) {
  return openPop({ anchor, width: 300, title, body, buttons, onOpen });
}
