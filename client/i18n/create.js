// Builds every translation and formatting function for one fixed language and
// money symbol; the page makes one such set when it loads.

import { makeDates } from './dates.js';
import { currencySymbol } from './languages.js';
import { makeNumbers } from './numbers.js';
import { translateStatic } from './static.js';
import { makeTranslator } from './translate.js';

export function createI18n({ lang, curId = 'GBP', tables = {}, serverMessages = [], staticWords = [] }) {
  const dict = (lang !== 'en-GB' && lang !== 'pseudo' && tables[lang]) || {};
  const cursym = currencySymbol(curId);
  const tr = makeTranslator({ lang, dict, serverMessages });
  return {
    LANG: lang,
    CUR_ID: curId,
    CURSYM: cursym,
    ...tr,
    ...makeNumbers({ lang, cursym }),
    ...makeDates({ lang, T: tr.T }),
    translateStatic: (root) => translateStatic(root, { lang, dict, staticWords }),
  };
}
