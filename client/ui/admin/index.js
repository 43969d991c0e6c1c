// The administration module `Admin`: the Areas screen and printing. Its
// screens are handed to the page as data (`Admin.screens`); printing offers its
// entry points to the screens that print. Published as the page's `Admin` global.

import { clickOf } from './actions.js';
import { areasApi, areasScreen } from './areas/index.js';
import { printApi, printPart } from './print/index.js';

const screens = [areasScreen, printPart];

// printApi's properties are copied as they are (some are getters).
const Admin = { screens, click: clickOf(screens), ...areasApi };
Object.defineProperties(Admin, Object.getOwnPropertyDescriptors(printApi));
globalThis.Admin = Admin;
