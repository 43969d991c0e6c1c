// Amount boxes: what to type into one and how a typed amount is read back.

import { esc } from '../frame/esc.js';

// Whole pence, or NaN when the text cannot be read.
export const penceOf = (text) => Math.round(parseAmt(text) * 100);

// An amount box of the language's kind, opening the decimal keypad, holding
// `pence` (empty when none); `label` names it when no visible label does.
export function amountBox(id, pence, { min = '0.01', label = '' } = {}) {
  const attrs = amtAttrs(min);
  const keypad = attrs.includes('inputmode') ? '' : ' inputmode="decimal"';
  const named = label ? ` aria-label="${esc(label)}"` : '';
  return `<input id="${id}" class="amtin" ${attrs}${keypad}${named} value="${pence == null ? '' : esc(amtField(pence))}">`;
}
