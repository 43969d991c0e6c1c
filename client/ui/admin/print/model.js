// The print model: the chosen worksheets' jobs with every text already in the
// person's language, as the server lays it out for the PDF and as the page's
// own printable copy shows it.

import { dayParts } from '../../app/display/dates.js';

// "Thu - 05/Mar/26"; empty for no date or one that cannot be read.
export function pdate(iso) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso || '');
  if (!m) return '';
  const [y, mo, d] = [Number(m[1]), Number(m[2]) - 1, Number(m[3])];
  const date = new Date(y, mo, d);
  if (date.getFullYear() !== y || date.getMonth() !== mo || date.getDate() !== d) return '';
  return `${wd3(date.getDay())} - ${m[3]}/${mon3(mo)}/${m[1].slice(2)}`;
}

export function printLabels() {
  return {
    done: T('Done'),
    dueDate: T('Due Date'),
    jobDetails: T('Job Details'),
    balance: T('Balance'),
    price: T('Price'),
    due: T('Due'),
    collected: T('Collected'),
    title: T('Orvella! Rezevo &ndash; Work List').replace(/&ndash;/g, '\u2013'),
    totalJobs: T('Total Jobs:'),
    totalValue: T('Total Value:'),
    printedOn: T('Printed on:'),
    worksheet: T('Worksheet: {name}', { name: '' }).trim(),
    page: T('Page {n} of {pages}', { n: '{n}', pages: '{m}' }),
    noJobs: T('No jobs.'),
    notes: T('Notes:'),
    lastDone: T('Last done:'),
    cr: T('CR'),
  };
}

// What is owed prints with a minus: "£-12.50" where the symbol leads, "-12,50 €" where it follows.
function balanceText(balance) {
  if (balance > 0) return gbp(0).startsWith('£') ? `£-${fmtAmt(balance)}` : `-${gbp(balance)}`;
  if (balance < 0) return gbp(-balance);
  return gbp(0);
}

// Every phone and mobile of the customer's contacts, each once.
function phonesOf(customerId) {
  const numbers = [];
  for (const c of BL.custIdx().contact.get(customerId) || []) {
    for (const n of [c.data.phone, c.data.mobile]) if (n && !numbers.includes(n)) numbers.push(n);
  }
  return numbers.join(', ');
}

function callAheadText(job) {
  if (!job.call_ahead) return '';
  return job.call_reason ? `${T('Please call ahead')} - ${job.call_reason}` : T('Please call ahead');
}

function printRow(row, today) {
  const price = BL.effPrice(row.job, today);
  const balance = BL.shownBalance(row.uuid);
  return {
    due: pdate(row.next),
    round: row.round,
    service: row.service || T('Job'),
    name: row.name,
    addr: row.postcode ? `${row.addr}, ${row.postcode}` : row.addr,
    phone: phonesOf(row.customerUuid),
    last: pdate(row.last),
    callAhead: callAheadText(row.job),
    notes: row.notes.join('; '),
    owed: balance > 0,
    credit: balance < 0,
    balance: balanceText(balance),
    price: gbp(price),
    dueAmt: gbp(Math.max(0, price + balance)),
  };
}

// `sections`: [{ name, jobs: [job id] }]. The model without its title. A job
// deleted since it was chosen still counts in totalJobs but prints no row.
export function printModel(sections) {
  const today = BL.todayISO();
  const [y, m, d] = dayParts(today);
  let totalJobs = 0;
  let totalValue = 0;
  const printed = sections.map((s) => {
    const rows = [];
    for (const id of s.jobs) {
      totalJobs += 1;
      const row = BL.row(id);
      if (!row) continue;
      totalValue += BL.effPrice(row.job, today);
      rows.push(printRow(row, today));
    }
    return { name: s.name, rows };
  });
  return {
    printed: fmtLongDate(y, m - 1, d, false),
    totalJobs,
    totalValue: gbp(totalValue),
    symbol: CURSYM,
    labels: printLabels(),
    sections: printed,
  };
}
