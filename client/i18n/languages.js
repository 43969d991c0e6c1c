// The languages and money symbols a person can choose, in picker order.

export const LANGUAGES = [
  ['en-GB', 'English (UK)'],
  ['en-US', 'English (US)'],
  ['fr', 'Français'],
  ['de', 'Deutsch'],
  ['it', 'Italiano'],
  ['es', 'Español'],
  ['pt-PT', 'Português (Portugal)'],
  ['pt-BR', 'Português (Brasil)'],
  ['pl', 'Polski'],
];

export const CURRENCIES = [
  ['GBP', '£'],
  ['USD', '$'],
  ['EUR', '€'],
  ['BRL', 'R$'],
  ['PLN', 'zł'],
];

const LANG_IDS = new Set(LANGUAGES.map(([id]) => id));
const CURRENCY_SYMBOLS = new Map(CURRENCIES);

export const isLanguage = (id) => LANG_IDS.has(id);
export const isCurrency = (id) => CURRENCY_SYMBOLS.has(id);
export const currencySymbol = (id) => CURRENCY_SYMBOLS.get(id) ?? '£';

const USUAL_CURRENCY = { 'en-US': 'USD', 'pt-BR': 'BRL', pl: 'PLN', fr: 'EUR', de: 'EUR', it: 'EUR', 'pt-PT': 'EUR' };

export function currencyFor(lang) {
  return USUAL_CURRENCY[lang] ?? 'GBP';
}
