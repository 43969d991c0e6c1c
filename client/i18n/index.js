// Translation and formatting for the page: the language and money symbol are
// read once from the device and stay fixed until the page reloads.

import { createI18n } from './create.js';
import { languageDialogBody, languagePickers } from './dialog.js';
import { LANGUAGES, currencyFor } from './languages.js';
import { loadChoice, storeCurrency, storeLang } from './prefs.js';

const store = (() => {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
})();

const choice = loadChoice(store);
const i18n = createI18n({
  lang: choice.lang,
  curId: choice.curId,
  tables: globalThis.LANG_TABLES ?? {},
  serverMessages: globalThis.SERVER_MESSAGES ?? [],
  staticWords: globalThis.STATIC_WORDS ?? [],
});

if (globalThis.document) {
  document.documentElement.lang = i18n.LANG === 'pseudo' ? 'en-GB' : i18n.LANG;
}

const reload = () => globalThis.location?.reload();

function setLang(id) {
  if (storeLang(store, id)) reload();
}

function setCurrency(id) {
  if (storeCurrency(store, id)) reload();
}

function i18nStatic() {
  i18n.translateStatic(document.body);
}

// The pickers for another screen's form (Settings), under the ids it names.
const pickersFor = (ids) => languagePickers({ T: i18n.T, lang: i18n.LANG, curId: i18n.CUR_ID, ids });

function openLanguage() {
  const { T } = i18n;
  globalThis.modal(T('Language'), languageDialogBody({ T, lang: i18n.LANG, curId: i18n.CUR_ID }), [
    { label: T('Close'), primary: true },
  ]);
}

const { LANG, CUR_ID, CURSYM, T, Tn, TS, TD, trMsg } = i18n;
const { fmtAmt, gbp, fmtInt, parseAmt, amtAttrs, amtField } = i18n;
const { mon3, wd3, fmtNumDate, fmtLongDate, fmtClock, fmtDateTime, fmtWeekdayLong } = i18n;

Object.assign(globalThis, {
  LANG, CUR_ID, CURSYM, LANGUAGES,
  T, Tn, TS, TD, trMsg, currencyFor, setLang, setCurrency, i18nStatic, openLanguage, languagePickers: pickersFor,
  fmtAmt, gbp, fmtInt, parseAmt, amtAttrs, amtField,
  mon3, wd3, fmtNumDate, fmtLongDate, fmtClock, fmtDateTime, fmtWeekdayLong,
});
