// The Backup and restore panel of Settings' System tab, and the standalone
// import the first-time guide offers. Admins only; every handler redraws what
// it needs itself.

import { checkFile, chooseFile } from './check.js';
import { downloadBackup } from './download.js';
import { chooseImportFile, importDialog } from './importdialog.js';
import { restoreNow } from './restore.js';
import { BOXES, bk } from './state.js';

export { backupPanelHtml } from './panel.js';

const keep = (el) => {
  bk[BOXES[el.id]] = el.value;
};

export const backupPart = {
  name: 'backup',
  roles: ['admin'],
  redraw: 'none',
  actions: {
    bkdownload: downloadBackup,
    bkcheck: checkFile,
    bkrestore: restoreNow,
    saimport: importDialog,
  },
  changes: [
    { on: '#bkfile', run: chooseFile },
    { on: '#saFile', run: chooseImportFile },
  ],
  inputs: [{ on: Object.keys(BOXES).map((id) => `#${id}`).join(','), run: keep }],
};
