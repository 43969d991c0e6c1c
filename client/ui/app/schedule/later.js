// Buttons of the Schedule whose screens arrive later (managing worksheets):
// drawn as they will be, and saying so when pressed.

import { toast } from '../frame/toast.js';

export function notYet() {
  toast(T('This is not available in this version yet.'));
}

const handlers = (names) => Object.fromEntries(names.map((n) => [n, notYet]));

export const LATER = {
  both: handlers(['delsel', 'sortws']),
  admin: handlers(['newws', 'delws', 'joborder', 'clearws', 'delallws', 'rmjob']),
};
