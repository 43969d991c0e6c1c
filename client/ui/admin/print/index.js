// The printed worksheet: the print model, the page's own copy and its pages,
// the two roads of printing, and the print buttons' actions.

import { printAllSheets, printOpenSheet, printRound, printSelectedSheets } from './actions.js';
import { printHTML } from './html.js';
import { printModel } from './model.js';
import { paginate, setPageFooter } from './paginate.js';
import { printSections, printed } from './roads.js';

// The print buttons of the Schedule.
export const printPart = {
  name: 'print',
  roles: ['admin'],
  redraw: 'none',
  actions: { printws: printOpenSheet, printall: printAllSheets, printsel: printSelectedSheets },
};

export const printApi = {
  printSections,
  printModel,
  printHTML,
  paginate,
  setPageFooter,
  printRound,
  get last() {
    return printed.last;
  },
};
