// The job fields: service, area, price, frequency, duration, status, next due
// and the flags, filled from a job or from a new job's defaults.

import { esc } from '../../app/frame/esc.js';
import { amtOpts, L, options } from '../shared/fields.js';
import { STATUSES } from '../shared/patch.js';
import { freqLabel } from '../../app/display/frequency.js';
import { newJob, servicesByName, waitingTick } from './defaults.js';
import { dayOf } from '../../app/display/dates.js';
import { dateBox } from '../../app/kit/datebox.js';

const select = (label, id, inner) =>
  `<label class="field"><span>${esc(label)}</span><select id="${id}">${inner}</select></label>`;

function statusOptions(status) {
  const chosen = STATUSES.includes(status) ? status : 'Active';
  return STATUSES.map((s) => `<option value="${esc(s)}"${s === chosen ? ' selected' : ''}>${esc(TS(s))}</option>`).join('');
}

function nextDueField(value, locked) {
  const why = T('A tick on this job is waiting for sign-off');
  const box = dateBox('j_next', value, { label: T('Next due'), disabled: locked, title: locked ? why : '' });
  return `<label class="field"><span>${esc(T('Next due'))}</span>${box}</label>`;
}

// `rec`: the job record, or none for a new job.
export function jobBody(rec, forNewCustomer = false) {
  const j = rec ? rec.data : newJob(forNewCustomer);
  const locked = rec ? waitingTick(rec.uuid) : false;
  const price = Number.isFinite(j.price_pence) ? amtField(j.price_pence) : '';
  const grid = [
    select(T('Service'), 'j_service', options(servicesByName(), j.service, T('— none —'))),
    select(T('Area'), 'j_round', options(BL.roundsSorted(), j.round, T('— none —'))),
    L(`${T('Price')} (${CURSYM})`, 'j_price', price, amtOpts()),
    `<label class="field"><span>${esc(T('Frequency'))}</span><button type="button" class="btn freqbtn" id="j_freqbtn">${esc(freqLabel(j))}</button></label>`,
    L(T('Duration (minutes)'), 'j_dur', j.duration_minutes, { type: 'number', min: 0, max: 1440, step: 1 }),
    select(T('Status'), 'j_status', statusOptions(j.status)),
    nextDueField(dayOf(j.next_due), locked),
    `<div class="wide callahead"><label class="check"><input type="checkbox" id="j_call"${j.call_ahead ? ' checked' : ''}> ${esc(T('Text or call before visiting'))}</label>
${L(T('Reason'), 'j_why', j.call_reason)}</div>`,
    `<label class="check wide"><input type="checkbox" id="j_hide"${j.hide_price ? ' checked' : ''}> ${esc(T('Hide the price from staff (e.g. a commercial job)'))}</label>`,
    `<label class="field wide"><span>${esc(T('Description'))}</span><textarea id="j_desc" maxlength="2000" rows="2">${esc(j.description)}</textarea></label>`,
  ].join('');
  const note = locked
    ? `<p class="note lockline">${esc(T('A tick on this job is waiting for sign-off, so its next date cannot be edited yet.'))}</p>`
    : '';
  return `<div class="formgrid jobgrid">${grid}</div>${note}`;
}

// The job section of the "New customer" dialog, hidden with its tick box.
export const newCustomerJobSection = () => `<div id="f_jobsec">${jobBody(null, true)}</div>`;
