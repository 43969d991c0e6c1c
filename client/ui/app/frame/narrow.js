// Phone-width windows: no Settings section, and a redraw at each crossing.

import { UI } from './state.js';

export function watchWidth() {
  const mq = globalThis.matchMedia?.('(max-width: 760px)');
  mq?.addEventListener('change', () => {
    if (mq.matches && UI.view === 'settings') UI.view = 'work';
    globalThis.render(true);
  });
}
