// The language and money symbol stored on this device. Unreadable storage
// counts as nothing stored; a failed write is ignored.

import { currencyFor, currencySymbol, isCurrency, isLanguage } from './languages.js';

const KEY_LANG = 'blsync.lang';
const KEY_CURRENCY = 'blsync.currency';
const KEY_CHOSEN = 'blsync.currencyChosen';

function read(store, key) {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(store, key, value) {
  try {
    store?.setItem(key, value);
  } catch {
    /* the choice just lasts for this page */
  }
}

export function loadChoice(store) {
  const lang = read(store, KEY_LANG);
  const cur = read(store, KEY_CURRENCY);
  const curId = isCurrency(cur) ? cur : 'GBP';
  return {
    lang: lang === 'pseudo' || isLanguage(lang) ? lang : 'en-GB',
    curId,
    cursym: currencySymbol(curId),
  };
}

// Each returns whether the choice was stored (and so the page should reload).
export function storeLang(store, id) {
  if (!isLanguage(id)) return false;
  write(store, KEY_LANG, id);
  if (read(store, KEY_CHOSEN) !== '1') write(store, KEY_CURRENCY, currencyFor(id));
  return true;
}

export function storeCurrency(store, id) {
  if (!isCurrency(id)) return false;
  write(store, KEY_CURRENCY, id);
  write(store, KEY_CHOSEN, '1');
  return true;
}
