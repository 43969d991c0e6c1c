// The payment form, as a dialog or as a box beside its button: the full form
// (how paid, amount, date) for the office, the simple one (how paid and the
// amount, on the work date) for a worker.

import { esc } from '../frame/esc.js';
import { custInfo, fullAddr } from '../display/index.js';
import { workDate } from '../frame/state.js';
import { amountBox, penceOf } from '../kit/amount.js';
import { openPop, say } from '../kit/popbox.js';
import { toast } from '../frame/toast.js';
import { modal } from '../frame/modal.js';
import { dateBox, dateIn } from '../kit/datebox.js';

// o's method when o gives one (even none), else how the customer last paid.
// A method the company no longer has gives way to the first one in the
// office's form, and to none in a worker's: a method nobody chose is left for
// End of Day's check to catch.
export function methodToPreselect(o, methods) {
  const wanted = 'method' in o ? o.method : BL.lastMethod(o.customer);
  if (methods.some((m) => m.uuid === wanted)) return wanted;
  return o.simple ? null : (methods[0]?.uuid ?? null);
}

// A worker may also leave it unrecorded.
function methodField(o) {
  const methods = BL.payMethods();
  const chosen = methodToPreselect(o, methods) ?? '';
  const option = (value, text) => `<option value="${esc(value)}"${value === chosen ? ' selected' : ''}>${esc(text)}</option>`;
  const options = (o.simple ? [option('', T('Not recorded'))] : [])
    .concat(methods.map((m) => option(m.uuid, TD(m.data.name))))
    .join('');
  return `<label class="pfield"><span>${esc(T('How paid'))}</span><select id="payMethod">${options}</select></label>`;
}

function fullFields(o) {
  return `<div class="pfields">
${methodField(o)}
<label class="pfield"><span>${esc(T('Amount'))} (${esc(CURSYM)})</span>${amountBox('payAmt', o.pence)}</label>
<label class="pfield"><span>${esc(T('Date'))}</span>${dateBox('payDate', workDate(), { label: T('Date') })}</label>
</div>`;
}

function simpleFields(o) {
  return `<div class="pfields">
${methodField(o)}
<label class="pfield"><span>${esc(T('Amount received'))}</span>
<span class="withsym"><span aria-hidden="true">${esc(CURSYM)}</span>${amountBox('payAmt', o.pence)}</span></label>
</div>`;
}

export function whoLine(customer) {
  const c = custInfo(customer);
  const where = fullAddr(c?.addr, c?.town);
  return `<b>${esc(c?.name || '—')}</b>${where ? ` — ${esc(where)}` : ''}`;
}

function save(o, el) {
  const p = penceOf(el.querySelector('#payAmt').value);
  if (!(p > 0)) {
    say(el, T('Enter an amount above zero.'));
    return true;
  }
  const method = el.querySelector('#payMethod').value || null;
  const date = o.simple ? workDate() : dateIn(el, '#payDate') || workDate();
  if (o.save) o.save(o.customer, o.job ?? null, p, method, date);
  else BL.pay(o.customer, o.job ?? null, p, method, date);
  toast(T('Payment recorded: {amount}', { amount: gbp(p) }));
  return undefined;
}

export function payDialog(o, anchor) {
  const title = o.title || T('Record payment');
  const hint = o.hint ? `<p class="phint">${esc(o.hint)}</p>` : '';
  const fields = (o.simple ? simpleFields(o) : fullFields(o)) + hint;
  const buttons = [{ label: T('Cancel') }, { label: T('Save payment'), primary: true, run: (el) => save(o, el) }];
  if (!anchor) return modal(title, `<p class="pwho">${whoLine(o.customer)}</p>${fields}`, buttons);
  return openPop({
    anchor,
    width: 290,
    title,
    body: `<p class="pwho small">${whoLine(o.customer)}</p>${fields}`,
    buttons,
    focus: '#payAmt',
    selectText: true,
  });
}
