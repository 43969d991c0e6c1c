// The due list panel: a row per area group, its jobs below it when open.

import { esc } from '../../frame/esc.js';
import { dueClass, fmtDay, fmtDur, freqWeeks, money2 } from '../../display/index.js';
import { UI } from '../../frame/state.js';

const sum = (jobs, field) => jobs.reduce((s, j) => s + (Number(j.data[field]) || 0), 0);

// Drops selected jobs and open groups that are no longer listed (built
// elsewhere, or taken off the list by a sync).
export function pruneSelection(groups) {
  const jobs = new Set();
  for (const g of groups) for (const j of g.jobs) jobs.add(j.uuid);
  for (const id of UI.dueSel) if (!jobs.has(id)) UI.dueSel.delete(id);
  const keys = new Set(groups.map((g) => String(g.key)));
  for (const k of UI.dueOpen) if (!keys.has(k)) UI.dueOpen.delete(k);
}

export function selValue(groups) {
  let total = 0;
  for (const g of groups) for (const j of g.jobs) if (UI.dueSel.has(j.uuid)) total += Number(j.data.price_pence) || 0;
  return total;
}

function head() {
  const cells = ['', T('Due Date'), T('Area'), T('Service'), T('Last Completed'), T('Frequency'), T('Duration'), T('# of Jobs'),
    T('Value of Selected'), '', T('Select')];
  const cls = ['c-open', 'c-due', 'c-area', 'c-svc', 'c-last', 'c-freq', 'c-dur', 'c-count', 'c-val', 'c-btn', 'c-sel'];
  return `<thead><tr>${cells.map((c, i) => `<th class="${cls[i]}" scope="col">${esc(c)}</th>`).join('')}</tr></thead>`;
}

function groupRow(g) {
  const open = UI.dueOpen.has(String(g.key));
  const picked = g.jobs.filter((j) => UI.dueSel.has(j.uuid));
  const full = g.due.length > 0 && picked.length === g.due.length;
  const mixed = picked.length > 0 && !full;
  const key = esc(g.key);
  return `<tr class="dg group ${g.cls}" data-act="dueopen" data-key="${key}">
<td class="c-open"><button type="button" class="opener" data-act="dueopen" data-key="${key}" aria-expanded="${open}" aria-label="${esc(g.name)}">${open ? '−' : '+'}</button></td>
<td class="c-due num">${g.iso ? esc(fmtDay(g.iso)) : ''}</td>
<td class="c-area"><b>${esc(g.name)}</b></td>
<td class="c-svc"></td><td class="c-last"></td><td class="c-freq"></td>
<td class="c-dur num">${esc(fmtDur(sum(g.jobs, 'duration_minutes')))}</td>
<td class="c-count num">${picked.length}/${g.jobs.length}</td>
<td class="c-val amt">${esc(money2(sum(picked, 'price_pence')))}</td>
<td class="c-btn"><button type="button" class="btn small" data-act="dueround" data-key="${key}" title="${esc(T('Put this area\'s due jobs on a worksheet'))}">${esc(T('Area'))}</button></td>
<td class="c-sel"><input type="checkbox" data-act="duesel" data-key="${key}" aria-label="${esc(T('Select this area\'s due jobs'))}"${full ? ' checked' : ''}${mixed ? ' data-mixed' : ''}></td>
</tr>`;
}

function jobRow(j, today) {
  const r = BL.row(j.uuid);
  const who = [r.name, r.addr].filter(Boolean).join(' — ');
  const dur = j.data.duration_minutes ? fmtDur(j.data.duration_minutes) : '—';
  return `<tr class="dg child ${dueClass(j.nx, today)}">
<td class="c-open"></td>
<td class="c-due num">${esc(fmtDay(j.nx))}</td>
<td class="c-area">${esc(who)}</td>
<td class="c-svc">${esc(r.service)}</td>
<td class="c-last num">${esc(fmtDay(r.last))}</td>
<td class="c-freq">${esc(freqWeeks(j.data))}</td>
<td class="c-dur num">${esc(dur)}</td>
<td class="c-count"></td>
<td class="c-val amt">${esc(money2(j.data.price_pence))}</td>
<td class="c-btn"></td>
<td class="c-sel"><input type="checkbox" data-act="dueseljob" data-job="${esc(j.uuid)}" aria-label="${esc(T('Select job'))}"${UI.dueSel.has(j.uuid) ? ' checked' : ''}></td>
</tr>`;
}

export function dueHTML(groups, today) {
  pruneSelection(groups);
  if (!groups.length && !BL.list('job').length) {
    return `<p class="muted dueempty">${esc(T('No jobs yet — add a customer'))} <button type="button" class="btn small primary" data-act="newcust">${esc(T('+ Customer'))}</button></p>`;
  }
  if (!groups.length) {
    return `<p class="muted dueempty">${esc(T('Nothing is waiting to be scheduled — every active job is already on a worksheet.'))}</p>`;
  }
  const rows = [];
  for (const g of groups) {
    rows.push(groupRow(g));
    if (UI.dueOpen.has(String(g.key))) for (const j of g.jobs) rows.push(jobRow(j, today));
  }
  return `<table class="dgrid">${head()}<tbody>${rows.join('')}</tbody></table>`;
}
