// "Add job (work done)": a dated charge in the customer's history for work
// already done, booked against their job for the chosen service when there is
// one, so that the job's last-done date and balance follow.

import { esc } from '../../app/frame/esc.js';
import { amtOpts, L, options, say, val } from '../shared/fields.js';
import { jobLabel, servicesByName, waitingTick } from '../job/defaults.js';
import { firstActiveJob } from '../../app/display/jobs.js';
import { dialogState, firstService, jobForService, workDoneChanges } from './rules.js';
import { dateBox } from '../../app/kit/datebox.js';

function body(name, services, serviceId, today) {
  return `<p class="wd-who"><b>${esc(name)}</b></p>
<div class="formgrid">
  <label class="field wide"><span>${esc(T('Service'))}</span><select id="w_service">${options(services, serviceId)}</select></label>
  ${L(`${T('Price')} (${CURSYM})`, 'w_price', '', amtOpts())}
  <label class="field"><span>${esc(T('Date done'))}</span>${dateBox('w_date', today, { label: T('Date done') })}</label>
</div>
<p class="note wd-line" id="w_line" aria-live="polite"></p>
<label class="check" id="w_movebox"><input type="checkbox" id="w_move"> ${esc(T('Move this job’s next due date on'))}</label>`;
}

// The dialog's own memory: the person's price and tick-box choices win over
// what a change of service or date would put there.
function wire(dlg, jobs) {
  const mine = { priceTyped: false, moveTouched: false };
  const box = (id) => dlg.querySelector(`#${id}`);
  const update = () => {
    const job = jobForService(jobs, val(dlg, 'w_service'));
    const s = dialogState({ job, waiting: job ? waitingTick(job.uuid) : false, date: val(dlg, 'w_date'), ...mine });
    if (s.price !== undefined) box('w_price').value = s.price;
    if (s.moveTicked !== undefined) box('w_move').checked = s.moveTicked;
    box('w_movebox').hidden = !s.showMove;
    box('w_line').textContent = job
      ? T('Booked against: {job}', { job: jobLabel(job.data) })
      : T('This customer has no job for that service yet: the work is booked on the customer only.');
  };
  box('w_service').addEventListener('change', update);
  box('w_date').addEventListener('change', update);
  box('w_price').addEventListener('input', () => (mine.priceTyped = true));
  box('w_move').addEventListener('change', () => (mine.moveTouched = true));
  update();
}

function addWork(dlg, customer, jobs) {
  const service = BL.get('service', val(dlg, 'w_service'));
  const job = jobForService(jobs, service?.uuid);
  const moveBox = dlg.querySelector('#w_movebox');
  const made = workDoneChanges({
    customer,
    job,
    service,
    priceText: val(dlg, 'w_price'),
    date: val(dlg, 'w_date'),
    move: !moveBox.hidden && val(dlg, 'w_move'),
  });
  if (made.error) {
    say(dlg, made.error);
    return true;
  }
  const entryId = BL.upsert('ledger_entry', BL.uuid(), made.entry);
  if (made.jobPatch) BL.upsert('job', job.uuid, made.jobPatch);
  const { details, amount_pence: amount, entry_date: date } = made.entry;
  toast(T('Added: {name} {amount} on {date}', { name: details, amount: gbp(amount), date: ukdate(date) }));
  const row = { ent: 'ledger_entry', uuid: entryId, cust: customer, job: made.entry.job ?? null, kind: 'charge', date, amt: amount };
  // once the dialog has gone; a failure is silent: the entry stays queued
  setTimeout(() =>
    Promise.resolve(BL.sync())
      .then(() => afterHistory(row))
      .catch(() => {}),
  );
  return undefined;
}

export function addWorkDone(customer) {
  const services = servicesByName();
  if (!services.length) {
    toast(T('Add a service first (Settings), then record the work.'));
    return;
  }
  const jobs = BL.custIdx().job.get(customer) ?? [];
  const first = firstService(firstActiveJob(jobs), services);
  const el = modal(
    T('Add job (work done)'),
    body(custInfo(customer)?.name || '—', services, first, BL.todayISO()),
    [{ label: T('Cancel') }, { label: T('Add job'), primary: true, run: (dlg) => addWork(dlg, customer, jobs) }],
    (dlg) => wire(dlg, jobs),
  );
  el.classList.add('workdone');
}
