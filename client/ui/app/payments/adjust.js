// Adjusting a customer's balance up or down, booked to the customer or to one
// of its jobs, and the one-click write-off of what they owe. A box beside the
// button in the customer window's Maintain tab; a dialog elsewhere.

import { esc } from '../frame/esc.js';
import { custInfo } from '../display/index.js';
import { workDate } from '../frame/state.js';
import { amountBox, penceOf } from '../kit/amount.js';
import { raiseHistory } from './history.js';
import { jobsOf, serviceName } from './joblabel.js';
import { closePop, say } from '../kit/popbox.js';
import { popForm } from './popform.js';
import { toast } from '../frame/toast.js';
import { closeModal, modal } from '../frame/modal.js';
import { dateBox, dateIn } from '../kit/datebox.js';

function standing(cb) {
  if (cb > 0) return T('currently owes {amount}', { amount: gbp(cb) });
  if (cb < 0) return T('currently in credit by {amount}', { amount: gbp(-cb) });
  return T('currently settled ({amount})', { amount: gbp(0) });
}

function jobLabel2(job) {
  const area = job.round != null ? BL.get('round', job.round)?.data.name : '';
  const price = Number.isInteger(job.price_pence) ? gbp(job.price_pence) : '';
  return [serviceName(job), area, price].filter(Boolean).join(' — ');
}

function jobStanding(id) {
  const b = BL.jobBalance(id);
  if (b > 0) return T('owes {amount}', { amount: gbp(b) });
  if (b < 0) return T('credit {amount}', { amount: gbp(-b) });
  return T('settled');
}

// With something owed, the job owing most (the earliest on a tie); else the whole customer.
function preselected(jobs, cb) {
  if (!(cb > 0)) return '';
  let best = null;
  for (const j of jobs) if (!best || BL.jobBalance(j.uuid) > BL.jobBalance(best.uuid)) best = j;
  return best.uuid;
}

function jobChoice(jobs, cb) {
  if (jobs.length < 2) return '';
  const chosen = preselected(jobs, cb);
  const option = (value, text) => `<option value="${esc(value)}"${value === chosen ? ' selected' : ''}>${esc(text)}</option>`;
  const options = [option('', T('The whole customer'))]
    .concat(jobs.map((j) => option(j.uuid, T('{jobLabel2} (currently {jstand})', { jobLabel2: jobLabel2(j.data), jstand: jobStanding(j.uuid) }))))
    .join('');
  return `<label class="pfield"><span>${esc(T('Job'))}</span><select id="adjJob">${options}</select></label>
<p class="phint">${esc(T('A customer with several jobs has a balance on each. Pick the job this adjustment belongs to.'))}</p>`;
}

function body(cu, jobs, cb) {
  const name = custInfo(cu)?.name || '—';
  const writeOff = cb > 0
    ? `<button type="button" class="btn small" id="adjWriteOff">${esc(T('Write off the {amount} owed', { amount: gbp(cb) }))}</button><hr class="thin">`
    : '';
  return `<p class="pwho"><b>${esc(name)}</b> — ${esc(standing(cb))}</p>${writeOff}<div class="pfields">${jobChoice(jobs, cb)}
<label class="pfield"><span>${esc(T('Direction'))}</span><select id="adjDir"><option value="credit">${esc(T('Credit them (they owe less)'))}</option><option value="debit">${esc(T('Debit them (they owe more)'))}</option></select></label>
<label class="pfield"><span>${esc(T('Amount'))} (${esc(CURSYM)})</span>${amountBox('adjAmt', null)}</label>
<label class="pfield"><span>${esc(T('Reason'))}</span><input id="adjReason" type="text" maxlength="200" placeholder="${esc(T('e.g. Goodwill credit'))}"></label>
<label class="pfield"><span>${esc(T('Date'))}</span>${dateBox('adjDate', workDate(), { label: T('Date') })}</label>
</div>`;
}

export function adjustDialog(el) {
  const cu = el.dataset.cu;
  const jobs = jobsOf(cu);
  const cb = BL.customerBalance(cu);
  const inBox = Boolean(el.closest('.mact'));
  const chosenJob = (form) => form.querySelector('#adjJob')?.value || null;
  const done = (message) => {
    toast(message);
    if (inBox) raiseHistory();
  };

  function save(form) {
    const p = penceOf(form.querySelector('#adjAmt').value);
    if (!(p > 0)) {
      say(form, T('Enter an amount above zero.'));
      return true;
    }
    const credit = form.querySelector('#adjDir').value === 'credit';
    // stored in English whatever the language: it is the entry's own text
    const details = form.querySelector('#adjReason').value.trim() || (credit ? 'Credit' : 'Debit');
    const date = dateIn(form, '#adjDate') || workDate();
    BL.adjust(cu, chosenJob(form), (credit ? -1 : 1) * p, details, date);
    done(T('Balance adjusted'));
    return undefined;
  }

  function writeOff(form) {
    const owed = BL.customerBalance(cu);
    if (!(owed > 0)) return;
    const job = form.querySelector('#adjJob') ? chosenJob(form) : jobs.length === 1 ? jobs[0].uuid : null;
    BL.adjust(cu, job, -owed, /* i18n */ 'Written off', workDate());
    if (inBox) closePop();
    else closeModal();
    done(T('Debt written off'));
  }

  const onOpen = (form) => {
    form.querySelector('#adjWriteOff')?.addEventListener('click', () => writeOff(form));
  };
  const buttons = [{ label: T('Cancel') }, { label: T('Save'), primary: true, run: save }];
  const title = T('Adjust balance');
  if (inBox) popForm(el, title, body(cu, jobs, cb), buttons, onOpen);
  else modal(title, body(cu, jobs, cb), buttons, onOpen);
}
