// The administration module `Admin`: the Areas screen, with the module's
// actions, field changes and sections. Published as the page's `Admin` global.

import { click } from './actions.js';
import { change } from './changes.js';
import { view } from './views.js';
import { areasApi } from './areas/index.js';

globalThis.Admin = { click, change, view, ...areasApi };
