// The record forms `Forms`: the customer form, the Frequency dialog, the job
// form with the "New customer" dialog, the work-done and removal dialogs and
// the customer window. Published as the page's `Forms` global, with its
// actions as data (`Forms.screens`); the customer window and the customer's
// removal are the page's `editCombined` and `removeCustomer`.

import { formActions } from './actions.js';
import { editCombined } from './custwin/window.js';
import { editCustomer } from './customer/edit.js';
import { freqLabel } from '../app/display/frequency.js';
import { jobPatch } from './job/read.js';
import { newCustomer } from './newcust/dialog.js';
import { removeCustomer } from './remove/dialogs.js';
import { patchOf } from './shared/patch.js';

// The forms open from buttons of other screens; they redraw on their own.
const screens = [{ name: 'forms', roles: ['admin'], redraw: 'none', actions: formActions }];

globalThis.Forms = { screens, patchOf, jobPatch, editCustomer, freqLabel, newCustomer };
Object.assign(globalThis, { editCombined, removeCustomer });
