// The screens module: screen state, rendering, the page-wide dispatch, the
// toolbar and banners, dialogs, and the sign-in screens. It loads last and
// starts the client.

import { registerActions } from './frame/actions.js';
import { installErrorListeners, showAppError } from './frame/apperror.js';
import { registerChange, registerSubmit, installDispatch } from './frame/dispatch.js';
import * as display from './display/index.js';
import { esc } from './frame/esc.js';
import { installKeys } from './frame/keys.js';
import { loadConfig } from './login/config.js';
import { renderLogin } from './login/screen.js';
import { doLogin, doMail } from './login/submit.js';
import { closeModal, confirmBox, modal, onModalClose } from './frame/modal.js';
import { watchWidth } from './frame/narrow.js';
import { render } from './frame/render.js';
import { boot, start } from './frame/start.js';
import { UI, dataReady, isAdmin, me, workDate } from './frame/state.js';
import { banners, renderBanners } from './frame/banners.js';
import { syncStatus } from './frame/syncstatus.js';
import { renderShell } from './frame/toolbar.js';
import { toast, toastUndo } from './frame/toast.js';
import { UPD, checkUpdate, doUpdate, updBanner } from './frame/update.js';
import { registerView } from './frame/views.js';
import * as schedule from './schedule/index.js';
import * as payments from './payments/index.js';
import * as debts from './debts/index.js';
import * as customer from './customer/index.js';
import './ticking/index.js';

Object.assign(globalThis, {
  UI, render, boot, me, isAdmin, workDate, dataReady,
  esc, modal, closeModal, confirmBox, onModalClose, toast, toastUndo, showAppError,
  renderShell, syncStatus, renderBanners, banners, UPD, updBanner, checkUpdate, doUpdate,
  renderLogin, loadConfig: () => loadConfig(() => render(true)), doLogin, doMail,
  registerView, registerActions, registerChange, registerSubmit,
  // the shared display rules, for Forms and Admin as well
  ...display,
  ...schedule,
  // payments, visits and adjustments for the drawer, customer window and Areas
  ...payments,
  // Debts and Search
  ...debts,
  // the drawer and history editing; the customer window shows the Maintain tab
  ...customer,
});

installErrorListeners();
installDispatch();
installKeys();
watchWidth();
start().catch((e) => showAppError(e?.message ?? String(e)));
