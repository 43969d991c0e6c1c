// Buttons of the Schedule whose screens arrive later (people):
// drawn as they will be, and saying so when pressed.

import { toast } from '../frame/toast.js';

function notYet() {
  toast(T('This is not available in this version yet.'));
}

const handlers = (names) => Object.fromEntries(names.map((n) => [n, notYet]));

export const LATER = {
  both: handlers(['wedit']),
  admin: handlers(['people']),
};
