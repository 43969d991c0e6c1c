// The history edit box: a pop-over box below a clicked history entry to move
// its date (and, for a payment, change its amount or how it was paid), or to
// delete it after a question that shows what it does to the balance. Both go
// straight to the server.

import { esc } from '../frame/esc.js';
import { custInfo, describeBal, ukdate } from '../display/index.js';
import { amountBox, penceOf } from '../kit/amount.js';
import { openPop, reshapePop, say } from '../kit/popbox.js';
import { capitalKind, failureText, finishChange } from './finish.js';
import { dayOf as day } from '../display/dates.js';
import { dateBox, dateIn } from '../kit/datebox.js';

const WIDTH = 280;
const KIND = /* i18n */ { charge: 'visit', payment: 'payment', adjustment: 'adjustment' };
const kindName = (kind) => T(KIND[kind] ?? kind);
const signedAbs = (row) => `${row.kind === 'payment' ? '−' : ''}${gbp(Math.abs(row.amt || 0))}`;

// What deleting `row` does, in words: the effect line and, when it moves the
// balance, the balance before and after (of the job when the entry is booked
// to one that exists, else of the customer).
export function deleteEffect(row) {
  const amt = row.amt || 0;
  const onJob = row.job != null && BL.get('job', row.job) != null;
  const amount = gbp(Math.abs(amt));
  const who = onJob ? T('this job') : T('the customer');
  let effect = T('It has no effect on the balance.');
  if (amt && row.kind === 'payment') effect = T('This adds {amount} to what {who} owes.', { amount, who });
  else if (amt && row.kind === 'charge') effect = T('This takes {amount} off what {who} owes.', { amount, who });
  else if (amt) effect = T('This changes the balance by {amount}.', { amount });
  if (!amt) return { effect, balance: null };
  const bal = onJob ? BL.jobBalance(row.job) : BL.customerBalance(row.cust);
  return {
    effect,
    balance: { label: onJob ? T('This job') : T('Customer'), before: describeBal(bal), after: describeBal(bal - amt) },
  };
}

function methodChoice(row, chosen) {
  const methods = BL.payMethods();
  const option = (value, text) => `<option value="${esc(value)}"${value === (chosen ?? '') ? ' selected' : ''}>${esc(text)}</option>`;
  // a method the company no longer offers stays as it is unless changed
  const gone = row.mid != null && !methods.some((m) => m.uuid === row.mid);
  return [option('', T('Not recorded'))]
    .concat(gone ? [option(row.mid, row.method || T('A method no longer offered'))] : [])
    .concat(methods.map((m) => option(m.uuid, TD(m.data.name))))
    .join('');
}

function editBody(row, draft) {
  const name = custInfo(row.cust)?.name || '—';
  const details = row.details ? ` · ${esc(TD(row.details))}` : '';
  let fields = `<label class="pfield"><span>${esc(T('Date'))}</span>${dateBox('heDate', draft.date, { label: T('Date') })}</label>`;
  if (row.kind === 'payment') {
    fields += `<label class="pfield"><span>${esc(T('Amount'))} (${esc(CURSYM)})</span>${amountBox('heAmt', null)}</label>
<label class="pfield"><span>${esc(T('How paid'))}</span><select id="heMethod">${methodChoice(row, draft.method)}</select></label>`;
  }
  return `<p class="pwho small"><b>${esc(name)}</b> · ${esc(signedAbs(row))}${details}</p><div class="pfields">${fields}</div>`;
}

function questionBody(row) {
  const facts = [ukdate(row.date), signedAbs(row)];
  if (row.kind === 'payment' && row.method) facts.push(row.method);
  if (row.details) facts.push(TD(row.details));
  const { effect, balance } = deleteEffect(row);
  const moves = balance
    ? `<p class="hebal"><b>${esc(balance.label)}</b>: ${esc(balance.before)} → <b>${esc(balance.after)}</b></p>`
    : '';
  return `<p class="pwho small">${esc(facts.join(' · '))}</p><p class="heeffect">${esc(effect)}</p>${moves}`;
}

const readDraft = (el, row) => ({
  date: dateIn(el, '#heDate') ?? day(row.date),
  amount: el.querySelector('#heAmt')?.value,
  method: el.querySelector('#heMethod')?.value ?? row.mid,
});

// Guards against a second press (Enter again) while the server is asked.
let busy = false;

async function save(el, row) {
  if (busy) return true;
  const date = dateIn(el, '#heDate');
  if (!date) {
    say(el, T('Please enter a date.'));
    return true;
  }
  const body = { entity: row.ent, uuid: row.uuid };
  if (date !== day(row.date)) body.date = date;
  if (row.kind === 'payment') {
    const pence = penceOf(el.querySelector('#heAmt').value || '0');
    if (!(pence > 0)) {
      say(el, T('Please enter an amount above zero.'));
      return true;
    }
    if (pence !== Math.abs(row.amt)) body.amount_pence = pence;
    const method = el.querySelector('#heMethod').value || null;
    if (method !== (row.mid ?? null)) body.payment_method = method;
  }
  if (Object.keys(body).length === 2) return undefined; // nothing changed: close, send nothing
  return send(el, row, '[data-pb="2"]', () => BL.historyUpdate(body), {
    text: T('{kind} updated', { kind: capitalKind(row.kind) }),
    fallback: T('Could not save.'),
  });
}

async function send(el, row, buttonSel, request, { text, fallback }) {
  const button = el.querySelector(buttonSel);
  busy = true;
  button.disabled = true;
  let answer;
  try {
    answer = await request();
  } catch (e) {
    button.disabled = false;
    say(el, failureText(e, fallback));
    return true;
  } finally {
    busy = false;
  }
  await finishChange(row, answer, text);
  return true; // finishing closed the box
}

function askDelete(el, row) {
  const draft = readDraft(el, row);
  reshapePop(el, {
    title: T('Delete this {kind}?', { kind: kindName(row.kind) }),
    body: questionBody(row),
    buttons: [
      { label: T('Keep it'), run: () => showEdit(el, row, draft) },
      {
        label: T('Delete'),
        cls: 'danger',
        run: () => busy || send(el, row, '[data-pb="1"]', () => BL.historyDelete({ entity: row.ent, uuid: row.uuid }), {
          text: T('{kind} deleted', { kind: capitalKind(row.kind) }),
          fallback: T('Could not delete.'),
        }),
      },
    ],
    focus: '[data-pb="0"]', // Enter or Space keeps it
  });
  return true;
}

function editView(row, draft) {
  return {
    title: T('Edit {kind}', { kind: kindName(row.kind) }),
    body: editBody(row, draft),
    buttons: [
      { label: T('Delete…'), cls: 'hedel', run: (el) => askDelete(el, row) },
      { label: T('Cancel') },
      { label: T('Save'), primary: true, run: (el) => save(el, row) },
    ],
    focus: '#heDate',
  };
}

// The amount box is filled after drawing: its text is typed-in text, not markup.
function fillAmount(el, draft) {
  const box = el.querySelector('#heAmt');
  if (box) box.value = draft.amount;
}

function showEdit(el, row, draft) {
  reshapePop(el, editView(row, draft));
  fillAmount(el, draft);
  return true;
}

export function openHistoryEdit(anchor, row) {
  busy = false;
  const draft = { date: day(row.date), amount: amtField(Math.abs(row.amt || 0)), method: row.mid };
  const view = editView(row, draft);
  openPop({ anchor, width: WIDTH, mayGoAbove: false, cls: 'histpop', ...view, onOpen: (el) => fillAmount(el, draft) });
}
