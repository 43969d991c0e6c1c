// The first rows of the file with a choice above each column of what it holds.

import { FIELDS } from './fields.js';
import { sheet } from './state.js';

// A column's letter as spreadsheets show it (A, B, … Z, AA), which names a
// column the first row leaves empty, as the server's sentences do.
function letterOf(at) {
  let out = '';
  for (let n = at + 1; n > 0; n = Math.floor((n - 1) / 26)) out = String.fromCharCode(65 + ((n - 1) % 26)) + out;
  return out;
}

function choice(at, name) {
  const chosen = sheet.columns[at] ?? '';
  const options = [`<option value=""${chosen ? '' : ' selected'}>${esc(T('Not imported'))}</option>`]
    .concat(FIELDS.map((f) => `<option value="${esc(f.key)}"${f.key === chosen ? ' selected' : ''}>${esc(f.label())}</option>`))
    .join('');
  const label = T('What column {n} ({name}) holds', { n: String(at + 1), name });
  return `<select class="box sscol" data-col="${at}" aria-label="${esc(label)}">${options}</select>`;
}

export function tableHtml() {
  const p = sheet.preview;
  if (!p) return '';
  const names = p.columns.map((c, at) => String(c ?? '').trim() || letterOf(at));
  const head = names.map((name, at) => `<th scope="col">${choice(at, name)}<span class="ssname">${esc(name)}</span></th>`).join('');
  const rows = p.rows
    .map((cells) => `<tr>${names.map((_, at) => `<td>${esc(String(cells[at] ?? ''))}</td>`).join('')}</tr>`)
    .join('');
  const caption = T('The first {shown} of {total} rows', { shown: fmtInt(p.rows.length), total: fmtInt(Number(p.rows_total) || 0) });
  return `<div class="sswrap" tabindex="0" role="region" aria-label="${esc(caption)}"><table class="sstable"><caption>${esc(caption)}</caption>
<thead><tr>${head}</tr></thead><tbody>${rows}</tbody></table></div>`;
}
