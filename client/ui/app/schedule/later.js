// Buttons of the Schedule whose screens arrive later (payments, End of Day,
// the drawer, the job form, printing, managing worksheets, ticking, people):
// drawn as they will be, and saying so when pressed.

export function notYet() {
  toast(T('This is not available in this version yet.'));
}

const handlers = (names) => Object.fromEntries(names.map((n) => [n, notYet]));

export const LATER = {
  both: handlers(['tick', 'untick', 'skip', 'handin', 'unhandin', 'editprice', 'printsel', 'delsel', 'sortws', 'wpay', 'wedit']),
  admin: handlers(['payedit', 'editjob', 'opencust', 'paysheet', 'eod', 'newws', 'delws', 'joborder', 'clearws', 'delallws', 'rmjob',
    'people', 'printws', 'printall']),
};
