// The next-due rules `DueRules`, published for the data layer and the screens.

import { addWeeksISO, complete, freq, skip } from './rules.js';

globalThis.DueRules = { addWeeksISO, freq, complete, skip };
export {};
