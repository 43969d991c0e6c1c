// The page API: every name the screens module puts on the page (globalThis).
// Forms and Admin are separate script modules and reach the screens only
// through these; the browser tests use them too. Nothing else is published.

import { custInfo, balCell, dueClass, owesClass, ukdate, who } from './display/index.js';
import { afterHistory, closeDrawer, openDrawer, overviewHTML } from './customer/index.js';
import { showAppError } from './frame/apperror.js';
import { esc } from './frame/esc.js';
import { closeModal, confirmBox, modal, onModalClose } from './frame/modal.js';
import { render } from './frame/render.js';
import { boot } from './frame/start.js';
import { UI, dataReady, isAdmin, me, workDate } from './frame/state.js';
import { toast, toastUndo } from './frame/toast.js';
import { UPD, checkUpdate } from './frame/update.js';
import { payDialog } from './payments/index.js';
import { visibleSheets } from './schedule/sheets.js';

export const PAGE_API = {
  // the screen state, the one redraw (`render(true)` forces the main area),
  // the start of the signed-in part, and the small accessors of every screen
  UI,
  render,
  boot,
  me,
  isAdmin,
  workDate,
  dataReady,
  // escapes a value placed in markup
  esc,
  // one dialog at a time, the Cancel-or-act question, what closes with a
  // dialog; the toasts (one with Undo) and the error bar
  modal,
  closeModal,
  confirmBox,
  onModalClose,
  toast,
  toastUndo,
  showAppError,
  // the update offer's state and its check, which the desktop program's tests drive
  UPD,
  checkUpdate,
  // display rules the forms and Areas draw with
  custInfo,
  ukdate,
  who,
  dueClass,
  balCell,
  owesClass,
  // entry points of screens the forms, Areas and printing open: the worksheets
  // the Schedule lists, the payment form, the drawer, the redraw of every view
  // of a history after a change, the customer window's overview
  visibleSheets,
  payDialog,
  openDrawer,
  closeDrawer,
  afterHistory,
  overviewHTML,
};
