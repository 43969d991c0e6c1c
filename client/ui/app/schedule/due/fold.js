// Whether the due list is shown. In End of Day it folds away so the worksheet
// under review gets the height, until "Show due jobs" brings it back for that
// review; outside it the choice is the person's and kept on this device.

import { esc } from '../../frame/esc.js';
import { ICON } from '../../frame/icons.js';
import { UI } from '../../frame/state.js';
import { render } from '../../frame/render.js';

export function dueShown() {
  if (UI.eod) return UI.dueInEod === UI.eod;
  return UI.dueFold !== 'folded';
}

function duefold() {
  const shown = dueShown();
  if (UI.eod) UI.dueInEod = shown ? null : UI.eod;
  else UI.dueFold = shown ? 'folded' : 'open';
  render(true);
}

export const foldActions = { duefold };

export function foldButtonHTML() {
  const shown = dueShown();
  const label = shown ? T('Hide due jobs') : T('Show due jobs');
  return `<button type="button" class="btn small quiet duefold${shown ? ' open' : ''}" data-act="duefold" aria-expanded="${shown}"${shown ? ' aria-controls="scDue"' : ''}>${ICON.chevron}${esc(label)}</button>`;
}
