// The read-only language data: one table per language keyed by the British
// English text, the sentences the server may send, and the page's fixed words.

import deTable from './lang/de.json' with { type: 'json' };
import enUSTable from './lang/en-US.json' with { type: 'json' };
import esTable from './lang/es.json' with { type: 'json' };
import frTable from './lang/fr.json' with { type: 'json' };
import itTable from './lang/it.json' with { type: 'json' };
import plTable from './lang/pl.json' with { type: 'json' };
import ptBRTable from './lang/pt-BR.json' with { type: 'json' };
import ptPTTable from './lang/pt-PT.json' with { type: 'json' };
import serverMessages from './server-messages.json' with { type: 'json' };
import staticWords from './static-words.json' with { type: 'json' };

export const LANG_TABLES = Object.freeze({
  'en-US': enUSTable,
  fr: frTable,
  de: deTable,
  it: itTable,
  es: esTable,
  'pt-PT': ptPTTable,
  'pt-BR': ptBRTable,
  pl: plTable,
});
export const SERVER_MESSAGES = Object.freeze(serverMessages);
export const STATIC_WORDS = Object.freeze(staticWords);

Object.assign(globalThis, { LANG_TABLES, SERVER_MESSAGES, STATIC_WORDS });
