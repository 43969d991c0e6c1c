// The calendar of a date box: one month of days, weeks from Monday, opened by
// the box's button. Arrow keys move by a day or a week, Page Up and Page Down
// by a month, Enter picks, Escape closes and goes back to the box. One
// calendar at a time; it lives inside the box's own wrapper, so a dialog or
// pop-over holding the box keeps the keyboard and the clicks. It is placed in
// the window beside the box, so no panel that clips or scrolls cuts it off.

import { esc } from '../frame/esc.js';
import { dayParts } from '../display/dates.js';
import { dateValue, setDateValue, settleDateText } from './datebox.js';
import { placeBox } from './place.js';

const two = (n) => String(n).padStart(2, '0');
const isoOf = (date) => `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
const dateOf = (iso) => {
  const [y, m, d] = dayParts(iso);
  return new Date(y, m - 1, d);
};
const todayIso = () => isoOf(new Date());

let open = null; // { box, cal, button, focusDay }

function monthHtml(focusDay, chosen, min) {
  const first = dateOf(focusDay);
  first.setDate(1);
  const year = first.getFullYear();
  const month = first.getMonth();
  const start = new Date(first);
  start.setDate(1 - ((first.getDay() + 6) % 7));
  const heads = [1, 2, 3, 4, 5, 6, 0].map((d) => `<th scope="col">${esc(wd3(d))}</th>`).join('');
  const today = todayIso();
  const rows = [];
  for (let week = 0; week < 6; week++) {
    const cells = [];
    for (let i = 0; i < 7; i++) {
      const day = new Date(start);
      day.setDate(start.getDate() + week * 7 + i);
      const iso = isoOf(day);
      const marks = [
        day.getMonth() === month ? '' : 'class="calout"',
        iso === focusDay ? 'tabindex="0"' : 'tabindex="-1"',
        iso === chosen ? 'aria-pressed="true"' : 'aria-pressed="false"',
        iso === today ? 'aria-current="date"' : '',
        min && iso < min ? 'disabled' : '',
      ].filter(Boolean).join(' ');
      cells.push(`<td><button type="button" data-calday="${iso}" aria-label="${esc(fmtLongDate(day.getFullYear(), day.getMonth(), day.getDate(), false))}" ${marks}>${day.getDate()}</button></td>`);
    }
    rows.push(`<tr>${cells.join('')}</tr>`);
    if (start.getMonth() !== month && week >= 4) break;
  }
  const title = `${mon3(month)} ${year}`;
  return `<div class="calhead">
<button type="button" class="btn quiet small" data-calstep="-1" aria-label="${esc(T('Previous month'))}">‹</button>
<span class="calmonth" aria-live="polite">${esc(title)}</span>
<button type="button" class="btn quiet small" data-calstep="1" aria-label="${esc(T('Next month'))}">›</button>
</div><table class="calgrid"><thead><tr>${heads}</tr></thead><tbody>${rows.join('')}</tbody></table>`;
}

function place() {
  const { box, cal } = open;
  const r = box.closest('.datebox').getBoundingClientRect();
  const { top, left } = placeBox(r, { W: innerWidth, H: innerHeight }, { w: cal.offsetWidth, h: cal.offsetHeight });
  cal.style.top = `${top}px`;
  cal.style.left = `${left}px`;
}

function draw(focus) {
  const { box, cal } = open;
  open.focusDay = focus;
  cal.innerHTML = monthHtml(focus, dateValue(box), box.dataset.min ?? '');
  place();
  cal.querySelector(`[data-calday="${focus}"]`)?.focus({ preventScroll: true });
}

function closeCalendar(backToBox) {
  if (!open) return;
  const { box, cal, button } = open;
  open = null;
  removeEventListener('resize', place);
  removeEventListener('scroll', place, true);
  cal.remove();
  button.setAttribute('aria-expanded', 'false');
  if (backToBox) box.focus();
}

function openCalendar(button) {
  closeCalendar(false);
  const box = document.getElementById(button.dataset.datepick);
  if (!box || box.disabled) return;
  settleDateText(box);
  const cal = document.createElement('div');
  cal.className = 'datecal';
  cal.setAttribute('role', 'dialog');
  cal.setAttribute('aria-label', T('Choose a date'));
  cal.addEventListener('keydown', onKey);
  button.after(cal);
  button.setAttribute('aria-expanded', 'true');
  open = { box, cal, button, focusDay: '' };
  addEventListener('resize', place);
  addEventListener('scroll', place, true);
  const min = box.dataset.min ?? '';
  const start = dateValue(box) || todayIso();
  draw(min && start < min ? min : start);
}

function moveBy(days, months) {
  const date = dateOf(open.focusDay);
  if (months) {
    const day = date.getDate();
    date.setDate(1);
    date.setMonth(date.getMonth() + months);
    const last = new Date(date.getFullYear(), date.getMonth() + 1, 0).getDate();
    date.setDate(Math.min(day, last));
  }
  date.setDate(date.getDate() + days);
  draw(isoOf(date));
}

const KEY_MOVES = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [-7, 0],
  ArrowDown: [7, 0],
  PageUp: [0, -1],
  PageDown: [0, 1],
};

function onClick(e) {
  const opener = e.target.closest('[data-datepick]');
  if (opener) {
    if (open?.button === opener) closeCalendar(true);
    else openCalendar(opener);
    return;
  }
  if (!open || !open.cal.contains(e.target)) return;
  // a press on the calendar's blank parts must not reach the label around it
  e.preventDefault();
  const step = e.target.closest('[data-calstep]');
  if (step) return moveBy(0, Number(step.dataset.calstep));
  const day = e.target.closest('[data-calday]');
  if (day && !day.disabled) {
    const { box } = open;
    closeCalendar(true);
    setDateValue(box, day.dataset.calday);
  }
}

// On the calendar itself, so Escape closes it before it reaches a dialog.
function onKey(e) {
  if (e.key === 'Escape') {
    e.preventDefault();
    e.stopPropagation();
    closeCalendar(true);
    return;
  }
  const move = KEY_MOVES[e.key];
  if (move && e.target.dataset.calday) {
    e.preventDefault();
    moveBy(...move);
  }
}

function onPressOutside(e) {
  if (open && !open.cal.contains(e.target) && !open.button.contains(e.target)) closeCalendar(false);
}

function onChange(e) {
  if (e.target.classList?.contains('datetext')) settleDateText(e.target);
}

export function installDateBoxes() {
  document.addEventListener('click', onClick);
  document.addEventListener('pointerdown', onPressOutside, true);
  document.addEventListener('change', onChange, true);
}
