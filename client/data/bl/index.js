// The data layer `BL`: which server, the transport, the session, the local
// database, sync and the outbox. Published as the page's `BL` global.

import { browserEnv } from './env.js';
import { createCore, publicBL } from './core.js';

globalThis.BL = publicBL(createCore(browserEnv()));
