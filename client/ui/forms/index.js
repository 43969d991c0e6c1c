// The record forms `Forms`: the customer form, the Frequency dialog and the job
// form with the "New customer" dialog. Published as the page's `Forms` global.

import { click } from './actions.js';
import { editCustomer } from './customer/edit.js';
import { freqLabel } from './frequency/label.js';
import { jobPatch } from './job/read.js';
import { patchOf } from './shared/patch.js';

globalThis.Forms = { click, patchOf, jobPatch, editCustomer, freqLabel };
