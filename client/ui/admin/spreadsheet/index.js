// The spreadsheet import of customers and jobs, for admins: its Settings card
// and its dialog.

import { chooseColumn, chooseSheetFile, spreadsheetDialog } from './dialog.js';

export { spreadsheetPanelHtml } from './panel.js';

export const spreadsheetPart = {
  name: 'spreadsheet',
  roles: ['admin'],
  redraw: 'none',
  actions: { ssopen: spreadsheetDialog },
  changes: [
    { on: '#ssFile', run: chooseSheetFile },
    { on: '.sscol', run: chooseColumn },
  ],
};
