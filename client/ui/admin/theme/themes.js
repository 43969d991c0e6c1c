// The colour themes of this device: the stored choice, the page's theme mark
// and the window's theme colour, which follows the theme's paper colour.

import { rememberedChoice } from '../../app/frame/remembered.js';

// [value, English label], in the order offered; '' is the default.
export const THEMES = [
  ['', /* i18n */ 'Orvella! Rezevo (default)'],
  ['teal', /* i18n */ 'Teal (the old colours)'],
  ['slate', /* i18n */ 'Slate'],
  ['forest', /* i18n */ 'Forest'],
  ['colourblind', /* i18n */ 'Colour-blind friendly'],
];

const known = (value) => THEMES.some(([v]) => v === value);
const stored = rememberedChoice('theme');

export const storedTheme = () => {
  const value = stored.get() ?? '';
  return known(value) ? value : '';
};

export function applyTheme(value) {
  const root = document.documentElement;
  if (value && known(value)) root.dataset.theme = value;
  else delete root.dataset.theme;
  const paper = getComputedStyle(root).getPropertyValue('--paper').trim();
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta && paper) meta.content = paper;
}

export const loadTheme = () => applyTheme(storedTheme());

export function chooseTheme(value) {
  const theme = known(value) ? value : '';
  stored.set(theme || null);
  applyTheme(theme);
}
