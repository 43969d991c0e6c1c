// Phone-width windows: a section not offered at that width gives way to the
// person's home screen, and every crossing redraws.

import { roleOf, screenShown } from './registry.js';
import { render } from './render.js';
import { UI, me } from './state.js';

export function watchWidth() {
  const mq = globalThis.matchMedia?.('(max-width: 760px)');
  mq?.addEventListener('change', () => {
    const role = roleOf(me());
    if (mq.matches && role !== 'guest') UI.view = screenShown(role, true)?.view ?? UI.view;
    render(true);
  });
}
