// The Areas screen: the bar, the open area's panel with its value bar and
// table, and the business-wide value under it.

import { freqBreakdown, businessValue } from './values.js';
import { areaListing } from './listing.js';
import { tableHtml } from './table.js';
import { armDrag, dragState } from './drag.js';
import { guideHtml } from '../guide/draw.js';
import { guideWanted } from '../guide/state.js';

const jobsText = (n) => Tn(n, '{n} job', '{n} jobs');

function picker(list) {
  const opts = list.areas.map(
    (a) => `<option value="${esc(a.uuid)}"${a.uuid === list.open ? ' selected' : ''}>${esc(a.data.name)}</option>`,
  );
  if (list.noArea) opts.push(`<option value=""${list.open === '' ? ' selected' : ''}>${esc(T('— No area —'))}</option>`);
  return opts.join('');
}

function countText(list) {
  const active = list.full.filter((j) => j.data.status === 'Active').length;
  const shown = jobsText(list.shown.length);
  return active ? `${shown} · ${T('{n} active', { n: active })}` : shown;
}

function barHtml(list) {
  const noArea = list.open === '';
  const lock = noArea ? ' disabled' : '';
  const filter = [
    ['Active', T('Active only')],
    ['Inactive', T('Inactive')],
    ['all', T('All')],
  ]
    .map(([v, label]) => `<option value="${v}"${list.filter === v ? ' selected' : ''}>${esc(label)}</option>`)
    .join('');
  return `<div class="areabar">
  <div class="grp"><label class="lbl" for="roundPicker">${esc(T('Area'))}</label>
    <select id="roundPicker" class="box">${picker(list)}</select>
    <span class="muted count">${esc(countText(list))}</span></div>
  <div class="grp"><button type="button" class="btn small" data-act="addround">${esc(T('+ Area'))}</button>
    <button type="button" class="btn small" data-act="renameround"${lock}>${esc(T('Rename'))}</button>
    <button type="button" class="btn small" data-act="removeround"${lock}>${esc(T('Remove'))}</button></div>
  <div class="grp"><label class="lbl" for="roundStatus">${esc(T('Which jobs'))}</label>
    <select id="roundStatus" class="box">${filter}</select>
    <button type="button" class="btn small" data-act="printround"${list.shown.length ? '' : ' disabled'}>${esc(T('Print'))}</button></div>
</div>`;
}

function areaValueHtml(jobs) {
  return freqBreakdown(jobs)
    .map((g) => `${esc(g.label)} (${esc(fmtInt(g.count))}) <b>${esc(gbp(g.value))}</b>`)
    .join(' · ');
}

function businessHtml(jobs) {
  const v = businessValue(jobs);
  const b = (pence) => `<b>${esc(gbp(pence))}</b>`;
  const parts = v.split
    ? [
        `${esc(T('Residential'))} ${b(v.residential)}`,
        `${esc(T('Commercial'))} ${b(v.commercial)}`,
        `${esc(T('Total'))} ${b(v.total)}`,
      ]
    : [`${esc(T('Total'))} ${b(v.total)}`];
  return `${esc(T('Value per 4 weeks'))} — ${parts.join(' · ')}`;
}

export const areaName = (list) => (list.area ? list.area.data.name : T('No area'));

// A company with no customer yet is led through the first-time guide instead of an empty table.
export function renderRounds(main) {
  const list = areaListing();
  const guide = guideWanted(list.shown.length);
  main.innerHTML = `<section class="areas${guide ? ' guiding' : ''}" aria-labelledby="areasTitle">
<h1 class="title" id="areasTitle">${esc(T('Areas'))}</h1>
${barHtml(list)}
${guide ? guideHtml() : areaHtml(list)}
</section>`;
  if (!guide) armDrag(main.querySelector('#rdTable'), list);
}

function areaHtml(list) {
  return `<div class="panel areapanel">
  <div class="areahead"><h2 class="panel-title">${esc(areaName(list))} — ${esc(jobsText(list.shown.length))}</h2>
    <p class="valuebar">${areaValueHtml(list.shown.map((j) => j.data))}</p></div>
  <div class="tablebox" id="rdBox">${tableHtml(list, dragState.moved)}</div>
</div>
<p class="valuebar business">${businessHtml(list.everyShown.map((j) => j.data))}</p>`;
}
