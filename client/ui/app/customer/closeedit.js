// Closes the history edit box, if that is the pop-over box open now.

import { closePop, payPop } from '../kit/popbox.js';

export function closeHistoryEdit() {
  if (payPop()?.classList.contains('histpop')) closePop();
}
