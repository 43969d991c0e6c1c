// Loaded in the page's head, before anything is drawn: the stored theme is on
// the page before its first paint, so a start never flashes the default colours.

import { loadTheme } from './themes.js';

loadTheme();
