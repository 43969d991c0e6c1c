// The date box every screen uses: a text box in the chosen language's order
// with a calendar button beside it. It shows the language's date and keeps the
// day as YYYY-MM-DD in `data-day`, which is what forms read and send. A plain
// text box and our own calendar behave the same in every web view, which the
// platforms' date inputs do not.

import { esc } from '../frame/esc.js';
import { lineIcon } from '../frame/icons.js';
import { dayParts } from '../display/dates.js';
import { orderOf, readDay } from './dayorder.js';

export const CALENDAR_ICON = lineIcon('<rect x="4" y="5" width="16" height="15" rx="2"/><path d="M4 10h16M8.5 3v4M15.5 3v4"/>');

export const dayOrder = () => orderOf(fmtNumDate);

export const showDay = (iso) => {
  const parts = iso ? dayParts(iso) : null;
  return parts ? fmtNumDate(...parts) : '';
};

// The language's pattern, e.g. DD.MM.YYYY, as the box's hint.
export const dayPattern = () => fmtNumDate(T('YYYY'), T('MM'), T('DD'));

// `label` names the box when no label element does, `labelledBy` points at
// one; `min` is the first day the calendar offers.
export function dateBox(id, iso, { label = '', labelledBy = '', min = '', disabled = false, title = '' } = {}) {
  const attrs = [
    `id="${esc(id)}"`,
    'type="text"',
    'class="datetext"',
    'inputmode="numeric"',
    'autocomplete="off"',
    `value="${esc(showDay(iso))}"`,
    `data-day="${esc(dayParts(iso) ? iso : '')}"`,
    `placeholder="${esc(dayPattern())}"`,
    label ? `aria-label="${esc(label)}"` : '',
    labelledBy ? `aria-labelledby="${esc(labelledBy)}"` : '',
    min ? `data-min="${esc(min)}"` : '',
    title ? `title="${esc(title)}"` : '',
    disabled ? 'disabled' : '',
  ].filter(Boolean);
  return `<span class="datebox"><input ${attrs.join(' ')}><button type="button" class="btn quiet small datepick" data-datepick="${esc(id)}" aria-label="${esc(T('Choose a date'))}" aria-haspopup="dialog" aria-expanded="false"${disabled ? ' disabled' : ''}>${CALENDAR_ICON}</button></span>`;
}

// The box's day as YYYY-MM-DD: what is typed when it reads as a day, '' when
// the box is empty, otherwise the last day it held.
export function dateValue(el) {
  const typed = readDay(el.value, dayOrder());
  return typed === null ? el.dataset.day ?? '' : typed;
}

// Puts a day into the box and tells the screen, as typing it would.
export function setDateValue(el, iso) {
  el.value = showDay(iso);
  el.dataset.day = iso;
  el.dispatchEvent(new Event('change', { bubbles: true }));
}

// On leaving the box: a readable day is written again in the language's
// order; text that is no day gives way to the day the box held.
export function settleDateText(el) {
  const typed = readDay(el.value, dayOrder());
  const day = typed === null ? el.dataset.day ?? '' : typed;
  el.dataset.day = day;
  el.value = showDay(day);
}

// The day of the date box `sel` inside `root`, or undefined when there is none.
export function dateIn(root, sel) {
  const el = root.querySelector(sel);
  return el ? dateValue(el) : undefined;
}
