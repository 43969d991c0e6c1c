// The price of a job for one day, typed over the row's price (admins). With
// "Change Price?" ticked the job's usual price changes too.

import { esc } from '../frame/esc.js';
import { amountBox, penceOf } from '../kit/amount.js';
import { workDate } from '../frame/state.js';
import { toast } from '../frame/toast.js';
import { render } from '../frame/render.js';

// What a typed price writes: the job's fields to patch and the toast, or the
// toast alone when the text is not a price; nothing when nothing changed.
export function priceChange(text, old, changeAll, date) {
  const n = penceOf(text);
  if (!String(text).trim() || !Number.isFinite(n) || n < 0) return { toast: T('Enter a price such as 12.50') };
  if (changeAll) {
    return {
      patch: { price_pence: n, day_price_pence: n, day_price_date: date },
      toast: T('Job price changed to {price}', { price: gbp(n) }),
    };
  }
  if (n === old) return {};
  return {
    patch: { day_price_pence: n, day_price_date: date },
    toast: T('Price for this day only: {price}', { price: gbp(n) }),
  };
}

// Enter saves and Escape cancels; any other key goes on typing.
export const priceKeyEnds = { Enter: 'save', Escape: 'cancel' };

// Leaving the cell saves; moving onto the checkbox is not leaving.
export const leavesCell = (cell, to) => !to || !cell.contains(to);

function editprice(el) {
  const job = el.dataset.job;
  const rec = BL.get('job', job);
  const cell = el.closest('td') ?? el.parentElement;
  if (!rec || !cell) return;
  const date = workDate();
  const old = BL.effPrice(rec.data, date);
  const field = amountBox('dayPrice', old, { min: '0', label: T('Price for this day') });
  cell.innerHTML = `<span class="priceedit" data-inline-edit>${field}
<span class="chgprice" title="${esc(T('Untick: this day only. Tick: the job’s usual price changes too.'))}"><input type="checkbox" id="chgPrice" aria-labelledby="chgPriceWords"> <span id="chgPriceWords">${esc(T('Change Price?'))}</span></span></span>`;
  const box = cell.querySelector('#dayPrice');
  const check = cell.querySelector('#chgPrice');
  let ended = false;

  const end = (how) => {
    if (ended) return;
    ended = true;
    if (how === 'save') {
      const change = priceChange(box.value, old, check.checked, date);
      if (change.patch) BL.upsert('job', job, change.patch);
      if (change.toast) toast(change.toast);
    }
    render(true);
  };

  // The press is swallowed so the box keeps the focus; the words toggle by hand.
  const toggle = cell.querySelector('.chgprice');
  toggle.addEventListener('pointerdown', (e) => e.preventDefault());
  toggle.addEventListener('mousedown', (e) => e.preventDefault());
  toggle.addEventListener('click', (e) => {
    if (e.target !== check) check.checked = !check.checked;
  });
  cell.addEventListener('keydown', (e) => {
    const how = priceKeyEnds[e.key];
    if (!how) return;
    e.preventDefault();
    e.stopPropagation();
    end(how);
  });
  cell.addEventListener('focusout', (e) => {
    if (leavesCell(cell, e.relatedTarget)) end('save');
  });
  box.focus();
  box.select();
}

export const priceActions = { editprice };
