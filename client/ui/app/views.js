// The section screens. Each screen's own module registers its drawing
// function here; a section without one says so plainly.

import { esc } from './esc.js';
import { sectionsFor } from './sections.js';

const VIEWS = new Map();

export function registerView(name, draw) {
  VIEWS.set(name, draw);
}

function notYet(view, role) {
  const label = sectionsFor(role, false).find((s) => s.view === view)?.label ?? view;
  return `<section class="panel empty"><h1 class="title">${esc(label)}</h1>
<p class="muted">${T('This section is not available in this version yet.')}</p></section>`;
}

// Draws one section into the main area.
export function drawView(main, view, role) {
  const draw = VIEWS.get(view);
  if (draw) draw(main);
  else main.innerHTML = notYet(view, role);
}
