// Small page helpers.

export const $ = (id) => document.getElementById(id);

// Replaces an element's markup only when it changed, so focus and hover
// survive the redraws that follow every sync.
const lastHtml = new WeakMap();

export function setHtml(el, html) {
  if (lastHtml.get(el) === html) return;
  el.innerHTML = html;
  lastHtml.set(el, html);
}

export function isPhone() {
  return globalThis.matchMedia?.('(max-width: 760px)').matches ?? false;
}
