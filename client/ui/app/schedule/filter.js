// The admin's filter bar under the worksheet, and the staff list it offers.

import { esc } from '../frame/esc.js';
import { renderSoon } from '../frame/render.js';
import { UI, isAdmin } from '../frame/state.js';
import { textCompare } from '../../../data/bl/model/order.js';
import { assignSelect } from '../people/index.js';

let asking = false;

// What the screen draws of the staff list, for its screen key.
export const workersKey = () => (UI.workers ?? []).map((u) => `${u.id}:${u.role}:${u.name}`).join(',');

// Asked once per sign-in at the first draw; a failure is asked again at the next draw.
export function ensureWorkers() {
  if (!isAdmin() || UI.workers || asking) return;
  asking = true;
  Promise.resolve()
    .then(() => BL.users())
    .then((users) => {
      UI.workers = (Array.isArray(users) ? users : [])
        .filter((u) => u.active !== false)
        .sort((a, b) => textCompare(a.name, b.name));
      // drawn with the next redraw, which replaces only the filter and the tabs naming staff
      renderSoon();
    })
    .catch(() => {})
    .finally(() => {
      asking = false;
    });
}

function options(all) {
  const held = (id) => all.filter((w) => w.holders.some((h) => String(h) === String(id))).length;
  const entries = [
    ['all', T('All worksheets ({all})', { all: all.length })],
    ['none', T('Unassigned ({n})', { n: all.filter((w) => !w.holders.length).length })],
  ];
  const staff = (UI.workers || []).filter((u) => u.role === 'worker');
  for (const u of staff) entries.push([String(u.id), `${u.name} (${held(u.id)})`]);
  // a stored choice of someone no longer listed still filters, so it is shown
  const current = String(UI.wsFilter);
  if (!entries.some(([v]) => v === current)) entries.push([current, `${BL.name(current) || T('Someone')} (${held(current)})`]);
  return entries
    .map(([v, label]) => `<option value="${esc(v)}"${v === current ? ' selected' : ''}>${esc(label)}</option>`)
    .join('');
}

export function filterSelect(all, listed, open) {
  const allTicked = listed.length > 0 && listed.every((w) => UI.selWs.has(w.uuid));
  return `<div class="filterbar">
<label class="show" for="wsFilter">${esc(T('Show'))}</label>
<select id="wsFilter" class="box" aria-label="${esc(T('Show worksheets for'))}">${options(all)}</select>
<button type="button" class="btn small" data-act="selall">${esc(allTicked ? T('Clear selection') : T('Select all'))}</button>
<button type="button" class="btn small" data-act="sortws" title="${esc(T('Put the worksheets in alphabetical order'))}">${esc(T('Sort A–Z'))}</button>
${assignSelect(listed, open)}
</div>`;
}
