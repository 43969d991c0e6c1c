// The boxes every form is built of, and reading them back out of an open dialog.

import { esc } from '../../app/frame/esc.js';
import { dateValue } from '../../app/kit/datebox.js';

// A tick box reads as true or false, anything else as its trimmed text, a
// missing field as empty text.
export function val(dlg, id) {
  const el = dlg.querySelector(`#${id}`);
  if (!el) return '';
  if (el.type === 'checkbox') return el.checked;
  if (el.classList?.contains('datetext')) return dateValue(el);
  return String(el.value ?? '').trim();
}

const attrText = (attrs) =>
  Object.entries(attrs)
    .filter(([, v]) => v !== undefined && v !== null && v !== false)
    .map(([k, v]) => (v === true ? ` ${k}` : ` ${k}="${esc(v)}"`))
    .join('');

// A labelled input box: text of at most 200 characters unless `attrs` says
// otherwise (`attrs` may also carry `class` for the label, e.g. a wide cell).
export function L(label, id, value, attrs = {}) {
  const { class: cls, ...rest } = attrs;
  const box = { type: 'text', maxlength: 200, ...rest, id, name: id, value: value ?? '' };
  if (box.type === 'number') delete box.maxlength;
  return `<label class="field${cls ? ` ${esc(cls)}` : ''}"><span>${esc(label)}</span><input${attrText(box)}></label>`;
}

// The entries of a drop-down: records by name, the one with `selected` chosen,
// optionally after a blank entry.
export function options(records, selected, blank) {
  const first = blank === undefined ? '' : `<option value="">${esc(blank)}</option>`;
  return (
    first +
    records
      .map((r) => `<option value="${esc(r.uuid)}"${r.uuid === selected ? ' selected' : ''}>${esc(r.data.name)}</option>`)
      .join('')
  );
}

// A comma cannot be typed into a number box, so where amounts are written
// with a decimal comma the amount box is plain text.
export function amtOpts(extra = {}) {
  const comma = amtField(0).includes(',');
  const base = comma
    ? { type: 'text', inputmode: 'decimal', autocomplete: 'off' }
    : { type: 'number', step: '0.01', min: '0', inputmode: 'decimal' };
  return { ...base, ...extra };
}

// The dialog's message line.
export function say(dlg, msg) {
  const line = dlg.querySelector('#mmsg');
  if (line) line.textContent = msg;
}
