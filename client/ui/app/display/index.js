// The display rules every customer and worksheet screen shares: a customer,
// a due date and its colour, dates, durations and frequencies, who ticked a
// job, and money owed or in credit. Pure functions of the model and the
// chosen language; only the work date reads the screen state.

export { custInfo } from './customer.js';
export { DUE_CLASSES, dueClass, dueLegendHTML, dueLegendWords } from './due.js';
export { addressLine, dayOf, dayParts, fmtDay, fmtDur, fullAddr, ukdate } from './dates.js';
export { freqLabel, freqWeeks } from './frequency.js';
export { INACTIVE_AREA, firstActiveJob, isInactiveArea } from './jobs.js';
export { dialHref } from './phone.js';
export { gcIcon } from './gocardless.js';
export { balCell, describeBal, money2, owedCell, owesClass, paidOn } from './money.js';
export { who } from './people.js';
export { workDate } from '../frame/state.js';
