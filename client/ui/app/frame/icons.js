// Line icons, drawn rather than taken from a font: not every system has one
// with emoji or full-width signs. A section's icon is drawn at 15 px (20 px
// on phones); the others follow the size of the text around them.

export const lineIcon = (body, cls = '') =>
  `<svg${cls ? ` class="${cls}"` : ''} viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${body}</svg>`;

export const GLOBE_ICON = lineIcon('<circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18"/>');

const icon = (name, body) => lineIcon(body, `icon icon-${name}`);

export const ICON = Object.freeze({
  add: icon('add', '<path d="M12 5v14M5 12h14"/>'),
  tick: icon('tick', '<path d="M5 12.5l4.5 4.5L19 7.5"/>'),
  note: icon('note', '<path d="M14 3H6a1 1 0 0 0-1 1v16a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1V8z"/><path d="M14 3v5h5M8.5 13h7M8.5 17h4.5"/>'),
  call: icon('call', '<path d="M20.5 11.5a8 8 0 0 1-11.7 7.1L4 20l1.3-4.4a8 8 0 1 1 15.2-4.1z"/>'),
  lock: icon('lock', '<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7.5a4 4 0 0 1 8 0V11"/>'),
  chevron: icon('chevron', '<path d="M6 9l6 6 6-6"/>'),
  signout: icon('signout', '<path d="M9 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h3M14 7l5 5-5 5M19 12H9"/>'),
  grip: icon('grip', '<path d="M9 6h.01M15 6h.01M9 12h.01M15 12h.01M9 18h.01M15 18h.01"/>'),
});
