// The section screens. Each screen's own module registers its drawing
// function here; a section without one says so plainly.

import { esc } from './esc.js';
import { sectionsFor } from './sections.js';

const VIEWS = new Map();

// `prepare` runs before the screen key is built, on every redraw of the view
// (the worksheet screen chooses its open worksheet there).
export function registerView(name, draw, prepare = null) {
  VIEWS.set(name, { draw, prepare });
}

export function prepareView(view) {
  VIEWS.get(view)?.prepare?.();
}

function notYet(view, role) {
  const label = sectionsFor(role, false).find((s) => s.view === view)?.label ?? view;
  return `<section class="panel empty"><h1 class="title">${esc(label)}</h1>
<p class="muted">${T('This section is not available in this version yet.')}</p></section>`;
}

// Draws one section into the main area.
export function drawView(main, view, role) {
  const draw = VIEWS.get(view)?.draw;
  if (draw) draw(main);
  else main.innerHTML = notYet(view, role);
}
