// Stacked bar charts drawn as SVG at the width of their box, so the text keeps
// its size on a phone. The picture is for the eye only (hidden from screen
// readers): every chart has its numbers in the table beside it. Colours come
// from the style sheet (.series-N), so every theme has its own.

import { esc } from '../frame/esc.js';

const H = 240;
const LEFT = 64;
const BOTTOM = 28;
const TOP = 10;
const RIGHT = 32; // room for the last label under the bars

// The smallest 1, 2 or 5 times a power of ten at or above `v`.
export function niceTop(v) {
  if (v <= 0) return 1;
  const p = 10 ** Math.floor(Math.log10(v));
  return [1, 2, 5, 10].map((m) => m * p).find((n) => n >= v);
}

// `bars`: [{ label, values: { seriesKey: number } }]; `series`: [{ key,
// label }] in stacking order; `fmt` writes an axis value; `width` in pixels.
export function stackedBars({ bars, series, fmt }, width = 720) {
  const W = Math.max(240, Math.round(width));
  const totals = bars.map((b) => series.reduce((s, x) => s + Math.max(0, b.values[x.key] || 0), 0));
  // with nothing to draw, an axis would count in fractions of a penny; the table says it too
  if (!totals.some((t) => t > 0)) return `<p class="muted" aria-hidden="true">${esc(T('Nothing in this period.'))}</p>`;
  const top = niceTop(Math.max(0, ...totals));
  const plotH = H - TOP - BOTTOM;
  const slot = (W - LEFT - RIGHT) / Math.max(1, bars.length);
  const barW = Math.max(2, Math.min(72, slot * 0.6));
  const y = (v) => TOP + plotH - (v / top) * plotH;
  const grid = [0, 0.25, 0.5, 0.75, 1].map((f) => {
    const yy = y(top * f).toFixed(1);
    return `<line class="grid" x1="${LEFT}" x2="${W - RIGHT}" y1="${yy}" y2="${yy}"/><text class="axis" x="${LEFT - 6}" y="${yy}" text-anchor="end" dominant-baseline="middle">${esc(fmt(top * f))}</text>`;
  });
  // labels under the bars no closer than about 80 pixels
  const every = Math.ceil(bars.length / Math.max(1, Math.floor((W - LEFT) / 80)));
  const rects = bars.map((b, i) => {
    const x = LEFT + i * slot + (slot - barW) / 2;
    let base = 0;
    const parts = series.map((s, si) => {
      const v = Math.max(0, b.values[s.key] || 0);
      if (!v) return '';
      const r = `<rect class="series-${si % 6 + 1}" x="${x.toFixed(1)}" y="${y(base + v).toFixed(1)}" width="${barW.toFixed(1)}" height="${(y(base) - y(base + v)).toFixed(1)}"><title>${esc(`${b.label} · ${s.label}: ${fmt(v)}`)}</title></rect>`;
      base += v;
      return r;
    });
    const label = i % every ? '' : `<text class="axis" x="${(x + barW / 2).toFixed(1)}" y="${H - 8}" text-anchor="middle">${esc(b.label)}</text>`;
    return parts.join('') + label;
  });
  return `<svg class="chart" viewBox="0 0 ${W} ${H}" width="${W}" height="${H}" aria-hidden="true" focusable="false">${grid.join('')}${rects.join('')}</svg>`;
}

export function legend(series) {
  const items = series.map((s, si) => `<li><span class="swatch series-${si % 6 + 1}"></span>${esc(s.label)}</li>`);
  return `<ul class="legend" aria-hidden="true">${items.join('')}</ul>`;
}

// Draws `spec` into `box` at its width, and again whenever that width changes.
const watched = new WeakMap();
export function drawChart(box, spec) {
  const fill = () => {
    const width = box.clientWidth;
    if (width && String(width) !== box.dataset.width) {
      box.dataset.width = String(width);
      box.innerHTML = stackedBars(spec, width);
    }
  };
  box.dataset.width = '';
  fill();
  if (!watched.has(box) && typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver(fill);
    observer.observe(box);
    watched.set(box, observer);
  }
}
