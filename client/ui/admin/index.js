// The administration module `Admin`: its screens add their actions to
// `Admin.click`; printing offers its entry points to the screens that print.

import { click } from './actions.js';
import { printApi } from './print/index.js';

const Admin = { click };
Object.defineProperties(Admin, Object.getOwnPropertyDescriptors(printApi));
globalThis.Admin = Admin;
