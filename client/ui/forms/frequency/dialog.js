// The Frequency dialog: a small box over the job form that changes only the
// form's pending choice and the Frequency button's text.

import { esc } from '../../app/frame/esc.js';
import { choiceOf, fieldsOf, resultOf } from './choice.js';
import { freqLabel } from '../../app/display/frequency.js';

const DAY_NAMES = /* i18n */ ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];
const FOCUSABLE = 'input:not(:disabled), button:not(:disabled)';

// The choice the open job form started with, and the one the dialog changes.
const form = { opened: choiceOf(null), pending: choiceOf(null) };
let open = null; // { layer, returnTo }
let closesWithForm = false;

export const openedChoice = () => form.opened;
export const pendingChoice = () => form.pending;

export function closeFreq() {
  if (!open) return;
  const { layer, returnTo } = open;
  open = null;
  layer.remove();
  if (returnTo?.isConnected) returnTo.focus();
}

const check = (id, label, checked, extra = '') =>
  `<label class="check"${extra}><input type="checkbox" id="${id}"${checked ? ' checked' : ''}> ${esc(label)}</label>`;

function boxHtml(c) {
  const days = DAY_NAMES.map(
    (d, i) =>
      `<label class="check"><input type="checkbox" name="fq_day" value="${i + 1}"${c.days.includes(i + 1) ? ' checked' : ''}> ${esc(T(d))}</label>`,
  ).join('');
  const weeks = [0, 1, 2, 3, 4]
    .map((n) => {
      const label = n ? T('Week {n}', { n }) : T('Any Week');
      return `<label class="check${n ? '' : ' all'}"><input type="radio" name="fq_wom" value="${n}"${c.week === n ? ' checked' : ''}> ${esc(label)}</label>`;
    })
    .join('');
  return `<div class="freqbox" role="dialog" aria-modal="true" aria-labelledby="fq_title">
  <h3 id="fq_title">${esc(T('Frequency'))}</h3>
  <div class="fq-every"><b>${esc(T('Every'))}</b>
    <input type="number" id="fq_n" min="1" max="260" step="1" value="${c.weeks || 4}" aria-label="${esc(T('Every how many weeks'))}">
    <span>${esc(T('week(s)'))}</span>
    ${check('fq_oneoff', T('One Off Job'), c.oneoff, ' class="check fq-oneoff"')}</div>
  <section class="fq-part" id="fq_days"><h4>${esc(T('Days of the Week'))}</h4>
    <div class="fq-grid4">${check('fq_any', T('Any'), c.any && !c.days.length, ' class="check all"')}${days}</div></section>
  <section class="fq-part" id="fq_weeks"><h4>${esc(T('Week of Month'))}</h4>
    <div class="fq-grid2">${weeks}</div></section>
  <div class="fq-foot"><button type="button" class="btn small" data-fq="cancel">${esc(T('Cancel'))}</button>
    <button type="button" class="btn small primary" data-fq="ok">${esc(T('OK'))}</button></div>
</div>`;
}

// The locks and dimming follow Any and One Off Job.
function applyRules(box) {
  const oneoff = box.querySelector('#fq_oneoff').checked;
  const any = box.querySelector('#fq_any');
  box.querySelector('#fq_n').disabled = oneoff;
  any.disabled = oneoff;
  for (const day of box.querySelectorAll('[name=fq_day]')) day.disabled = oneoff || any.checked;
  for (const id of ['fq_days', 'fq_weeks']) box.querySelector(`#${id}`).classList.toggle('dim', oneoff);
}

function readBox(box) {
  const picked = box.querySelector('[name=fq_wom]:checked');
  return resultOf({
    weeksText: box.querySelector('#fq_n').value,
    oneoff: box.querySelector('#fq_oneoff').checked,
    any: box.querySelector('#fq_any').checked,
    ticked: [...box.querySelectorAll('[name=fq_day]:checked')].map((d) => Number(d.value)),
    week: picked ? Number(picked.value) : 0,
  });
}

function onChange(box, t) {
  if (t.id === 'fq_any' && t.checked) for (const d of box.querySelectorAll('[name=fq_day]')) d.checked = false;
  if (t.name === 'fq_day' && t.checked) box.querySelector('#fq_any').checked = false;
  applyRules(box);
}

// Tab and Shift-Tab stay inside the box; Escape closes this box only.
function onKey(e, box, ok) {
  e.stopPropagation();
  if (e.key === 'Escape') return closeFreq();
  if (e.key === 'Enter' && e.target.tagName !== 'BUTTON') {
    e.preventDefault();
    return ok();
  }
  if (e.key !== 'Tab') return undefined;
  const stops = [...box.querySelectorAll(FOCUSABLE)];
  const at = stops.indexOf(document.activeElement);
  const next = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at + 1) % stops.length;
  e.preventDefault();
  return stops[next].focus();
}

// Opens the dialog on `choice`; `done` receives the result of OK.
export function openFreq(choice, done) {
  closeFreq();
  if (!closesWithForm && globalThis.onModalClose) {
    globalThis.onModalClose(closeFreq);
    closesWithForm = true;
  }
  const layer = document.createElement('div');
  layer.className = 'freqlayer';
  layer.innerHTML = boxHtml(choice);
  const box = layer.firstElementChild;
  open = { layer, returnTo: document.activeElement };
  const ok = () => {
    const result = readBox(box);
    closeFreq();
    done(result);
  };
  layer.addEventListener('click', (e) => {
    if (e.target === layer) return closeFreq();
    const act = e.target.closest('[data-fq]')?.dataset.fq;
    if (act === 'cancel') closeFreq();
    else if (act === 'ok') ok();
    return undefined;
  });
  box.addEventListener('change', (e) => onChange(box, e.target));
  layer.addEventListener('keydown', (e) => onKey(e, box, ok));
  document.body.append(layer);
  applyRules(box);
  const weeks = box.querySelector('#fq_n');
  (weeks.disabled ? box.querySelector('#fq_oneoff') : weeks).focus();
}

// Each job form put on screen starts a new pair from its job (a new job
// counts as every 4 weeks with nothing else set).
export function wireJob(dlg, job) {
  form.opened = choiceOf(job);
  form.pending = { ...form.opened, days: [...form.opened.days] };
  const button = dlg.querySelector('#j_freqbtn');
  if (!button) return;
  button.onclick = () =>
    openFreq(form.pending, (result) => {
      form.pending = result;
      button.textContent = freqLabel(fieldsOf(result));
    });
}
