// The guide's markup: a welcome, one wide button per step and, while the
// company is empty, the standalone import when the server offers it.

import { importAvailable } from './importline.js';
import { guideSteps, importFits } from './state.js';

function stateOf(step) {
  if (step.done) return { cls: 'done', word: T('Done') };
  if (!step.open) return { cls: 'locked', word: T('Locked') };
  return step.next ? { cls: 'next', word: T('Start ›') } : { cls: 'open', word: T('Open ›') };
}

// A locked step still answers a click (it says what comes first), so it is
// neither disabled nor aria-disabled, which the click routing ignores; its
// name ends with the visible word "Locked" instead.
function stepHtml(step) {
  const { cls, word } = stateOf(step);
  const badge = step.done ? '✓' : String(step.number);
  // i18n: titles and hints marked in STEPS
  const [title, hint] = [T(step.title), T(step.hint)];
  return `<li><button type="button" class="gstep ${cls}" data-act="guide" data-step="${step.key}">
<span class="gbadge" aria-hidden="true">${esc(badge)}</span>
<span class="gtext"><b>${esc(title)}</b><span class="ghint">${esc(hint)}</span></span>
<span class="gstate">${esc(word)}</span></button></li>`;
}

function importHtml() {
  if (!importFits() || !importAvailable()) return '';
  return `<p class="gimport"><button type="button" class="btn" data-act="saimport">${esc(T('Import a backup from the standalone Orvella!'))}</button></p>`;
}

export function guideHtml() {
  return `<section class="guide" aria-labelledby="guideTitle">
<h2 class="guide-title" id="guideTitle">${esc(T('Welcome to Orvella!'))}</h2>
<p class="muted">${esc(T('Three quick steps to get started. Click each one in turn.'))}</p>
<ol class="gsteps">${guideSteps().map(stepHtml).join('')}</ol>
${importHtml()}
</section>`;
}
