// Small page helpers.

export const $ = (id) => document.getElementById(id);

// Replaces an element's markup only when it changed, so focus and hover
// survive the redraws that follow every sync.
export function setHtml(el, html) {
  if (el.dataset.html === html) return;
  el.innerHTML = html;
  el.dataset.html = html;
}

export function isPhone() {
  return globalThis.matchMedia?.('(max-width: 760px)').matches ?? false;
}
