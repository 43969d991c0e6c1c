// The pieces the drawer and the customer window's Maintain tab are both made
// of: the balance box, the contact lines, the history section and the jobs.

import { esc } from '../frame/esc.js';
import { balCell, owesClass, ukdate } from '../display/index.js';
import { serviceName } from '../payments/joblabel.js';
import { historyHTML } from './list.js';
import { histRows } from './rows.js';
import { freqLabel } from '../display/frequency.js';
import { dialHref } from '../display/phone.js';

// A money or edit button for the customer, as the drawer's head and the Maintain tab carry them.
export function custButton(cu, act, label, primary = false) {
  return `<button type="button" class="btn small${primary ? ' primary' : ''}" data-act="${act}" data-cu="${esc(cu)}">${esc(label)}</button>`;
}

export function balanceBox(cu) {
  const b = BL.customerBalance(cu);
  const [cls, label] = b > 0 ? ['owes', T('Owes')] : b < 0 ? ['credit', T('In credit')] : ['settled', T('Settled')];
  return `<div class="balbox ${cls}"><span class="ballabel">${esc(label)}</span><span class="balamt">${esc(gbp(Math.abs(b)))}</span></div>`;
}

const mail = (address) => `mailto:${encodeURIComponent(address).replace(/%40/g, '@')}`;

export function contactHTML(c) {
  const lines = [
    [T('Phone'), c?.phone, dialHref],
    [T('Mobile'), c?.mobile, dialHref],
    [T('Email'), c?.email, mail],
  ].filter(([, value]) => value)
    .map(([label, value, href]) => `<li><span class="clabel">${esc(label)}</span><a href="${esc(href(value))}">${esc(value)}</a></li>`);
  if (!lines.length) return `<p class="muted">${esc(T('No contact details on file.'))}</p>`;
  return `<ul class="contacts">${lines.join('')}</ul>`;
}

// `ledger` is the carried-over history held (none while loading). The drawer
// (`drawer`) also says when it is loading or could not be fetched, caps the
// list and offers the ✕; the Maintain tab lists everything.
export function historySection(cu, ledger, { drawer = false } = {}) {
  const rows = histRows(cu, ledger);
  let out = '';
  if (drawer && !ledger) out += `<p class="muted">${esc(T('Loading…'))}</p>`;
  if (drawer && ledger?.missing) out += `<p class="muted">${esc(T('Older history needs a signal.'))}</p>`;
  if (rows.length) {
    out += historyHTML(rows, drawer ? { capped: true, voidable: true, oldTotal: ledger?.total ?? 0 } : {});
  } else if (ledger) {
    out += `<p class="muted">${esc(T('No history recorded.'))}</p>`;
  } else if (!drawer) {
    out += `<p class="muted">${esc(T('Loading…'))}</p>`;
  }
  return out;
}

// Jobs with no next due date first, then the earliest.
function jobsInDueOrder(cu) {
  const jobs = (BL.custIdx().job.get(cu) ?? []).map((rec) => ({ rec, next: BL.effectiveNext(rec.uuid) || '' }));
  return jobs.sort((a, b) => (a.next < b.next ? -1 : a.next > b.next ? 1 : 0)).map((j) => j.rec);
}

function jobButtons(rec, cu) {
  const ids = ` data-job="${esc(rec.uuid)}" data-cu="${esc(cu)}"`;
  const btn = (act, label) => `<button type="button" class="btn small" data-act="${act}"${ids}>${esc(label)}</button>`;
  const toggle = rec.data.status === 'Active' ? T('Set inactive') : T('Set active');
  return `<div class="jbtns">${btn('editjob', T('Edit'))}${btn('jobhist', T('History'))}${btn('togglejob', toggle)}${btn('rmjob2', T('Remove'))}</div>`;
}

function jobHTML(rec, cu, withButtons) {
  const job = rec.data;
  const area = job.round != null ? BL.get('round', job.round)?.data.name : '';
  const shown = BL.shownBalance(rec.uuid);
  const status = TS(job.status || '') || '—';
  const facts = [
    `<span class="dot${job.status === 'Active' ? ' active' : ''}" aria-hidden="true"></span> ${esc(status)}`,
    `<span class="chip freq">${esc(freqLabel(job))}</span>`,
    esc(area || T('No area')),
    esc(T('Last: {date}', { date: ukdate(BL.lastDone(rec.uuid)) })),
    esc(T('Next: {date}', { date: ukdate(BL.effectiveNext(rec.uuid)) })),
  ];
  if (shown) facts.push(`<span class="amt ${owesClass(shown)}">${balCell(shown, '')}</span>`);
  return `<li class="cjob"><div class="cjhead"><b>${esc(serviceName(job))}</b><span class="amt">${esc(gbp(job.price_pence || 0))}</span></div>
<div class="cjfacts">${facts.map((f) => `<span>${f}</span>`).join('')}</div>${withButtons ? jobButtons(rec, cu) : ''}</li>`;
}

export function jobsSection(cu, { buttons = false } = {}) {
  const jobs = jobsInDueOrder(cu);
  const title = `<h3 class="dsec">${esc(T('Jobs · {jobs}', { jobs: jobs.length }))}</h3>`;
  if (!jobs.length) return `${title}<p class="muted">${esc(T('No jobs.'))}</p>`;
  return `${title}<ul class="cjobs">${jobs.map((rec) => jobHTML(rec, cu, buttons)).join('')}</ul>`;
}
