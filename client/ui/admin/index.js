// The administration module `Admin`: the Areas screen with the first-time
// guide, Settings with the colour themes, the backup panel and the spreadsheet
// import, and printing. Its screens are handed to the page as data
// (`Admin.screens`); printing offers its entry points to the screens that
// print. Published as the page's `Admin` global.

import { clickOf } from './actions.js';
import { areasApi, areasScreen } from './areas/index.js';
import { backupPanelHtml, backupPart } from './backup/index.js';
import { guideBlock, guidePart, guideStep } from './guide/index.js';
import { noticesCardHtml, noticesPart } from './notices/index.js';
import { printApi, printPart } from './print/index.js';
import { settingsApi, settingsScreen } from './settings/index.js';
import { setNoticesCard } from './settings/screen.js';
import { addSystemCard, setBackupPanel } from './settings/system.js';
import { spreadsheetPanelHtml, spreadsheetPart } from './spreadsheet/index.js';
import { applyTheme, loadTheme } from './theme/themes.js';

const screens = [areasScreen, guidePart, settingsScreen, backupPart, noticesPart, printPart, spreadsheetPart];

setBackupPanel(backupPanelHtml);
setNoticesCard(noticesCardHtml);
addSystemCard(spreadsheetPanelHtml);

// printApi's properties are copied as they are (some are getters).
const Admin = {
  screens,
  click: clickOf(screens),
  ...areasApi,
  ...settingsApi,
  guideStep,
  guideBlock,
  applyTheme,
  loadTheme,
};
Object.defineProperties(Admin, Object.getOwnPropertyDescriptors(printApi));
globalThis.Admin = Admin;
