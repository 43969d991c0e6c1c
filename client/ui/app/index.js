// The screens module: publishes the page API, gathers the screens (its own and
// those Forms and Admin hand over), seals `UI`, installs the page-wide
// listeners and starts the client. It loads last.

import { installErrorListeners, showAppError } from './frame/apperror.js';
import { installDispatch } from './frame/dispatch.js';
import { installKeys } from './frame/keys.js';
import { watchWidth } from './frame/narrow.js';
import { everywhere } from './frame/everywhere.js';
import { registerScreens } from './frame/registry.js';
import { start } from './frame/start.js';
import { installDateBoxes } from './kit/calendar.js';
import { sealUI } from './frame/state.js';
import { PAGE_API } from './page.js';
import { resolveScreens } from './screens.js';

Object.assign(globalThis, PAGE_API);

registerScreens([everywhere, ...resolveScreens([...globalThis.Forms.screens, ...globalThis.Admin.screens])]);
sealUI();

installErrorListeners();
installDispatch();
installKeys();
installDateBoxes();
watchWidth();
start().catch((e) => showAppError(e?.message ?? String(e)));
