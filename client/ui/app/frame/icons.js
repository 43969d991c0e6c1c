// Line icons: a section's (drawn at 15 px, 20 px on phones) and the globe.

export const lineIcon = (body) =>
  `<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${body}</svg>`;

// Drawn rather than an emoji, which not every system has a font for.
export const GLOBE_ICON = lineIcon('<circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18"/>');
