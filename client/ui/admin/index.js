// The administration module `Admin`: the Areas screen and printing, with the
// module's actions, field changes and sections; printing offers its entry points
// to the screens that print. Published as the page's `Admin` global.

import { click } from './actions.js';
import { change } from './changes.js';
import { view } from './views.js';
import { areasApi } from './areas/index.js';
import { printApi } from './print/index.js';

// printApi's properties are copied as they are (some are getters).
const Admin = { click, change, view, ...areasApi };
Object.defineProperties(Admin, Object.getOwnPropertyDescriptors(printApi));
globalThis.Admin = Admin;
