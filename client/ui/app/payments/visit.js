// Adding a visit: an ordinary done tick on a worksheet holding the job (the
// server takes a tick only for a job on the worksheet), with "Added visits"
// made once for jobs on none.

import { esc } from '../frame/esc.js';
import { custInfo } from '../display/index.js';
import { workDate } from '../frame/state.js';
import { raiseHistory } from './history.js';
import { jobsOf, serviceName } from './joblabel.js';
import { openPop, say } from '../kit/popbox.js';
import { toast } from '../frame/toast.js';
import { dateBox, dateIn } from '../kit/datebox.js';

const label = (rec) => `${serviceName(rec.data)} · ${gbp(rec.data.price_pence || 0)}`;

function sheetFor(job) {
  const holding = BL.worksheets().find((w) => w.jobs.includes(job));
  if (holding) return holding.uuid;
  const ws = BL.ensureWorksheet(T('Added visits'));
  BL.addJobs(ws, [job]);
  return ws;
}

function jobChoice(jobs) {
  if (jobs.length === 1) return `<p class="pjob">${esc(label(jobs[0]))}</p>`;
  const options = jobs.map((j) => `<option value="${esc(j.uuid)}">${esc(label(j))}</option>`).join('');
  return `<label class="pfield"><span>${esc(T('Job'))}</span><select id="visitJob">${options}</select></label>`;
}

function save(jobs, el) {
  const date = dateIn(el, '#visitDate');
  if (!date) {
    say(el, T('Please enter a date.'));
    return true;
  }
  const job = el.querySelector('#visitJob')?.value || jobs[0].uuid;
  BL.tick(sheetFor(job), job, 'complete', { date });
  toast(T('Visit added'));
  raiseHistory();
  return undefined;
}

export function visitDialog(el) {
  const customer = el.dataset.cu;
  const jobs = jobsOf(customer);
  if (!jobs.length) {
    toast(T('This customer has no job to add a visit to.'));
    return;
  }
  openPop({
    anchor: el,
    width: 290,
    title: T('Add a visit'),
    body: `<p class="pwho"><b>${esc(custInfo(customer)?.name || '—')}</b></p><div class="pfields">${jobChoice(jobs)}
<label class="pfield"><span>${esc(T('Date'))}</span>${dateBox('visitDate', workDate(), { label: T('Date') })}</label></div>`,
    buttons: [{ label: T('Cancel') }, { label: T('Save visit'), primary: true, run: (box) => save(jobs, box) }],
    mayGoAbove: false,
    focus: '#visitDate',
  });
}
