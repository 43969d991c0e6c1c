// The first-time guide's state, worked out from the model each time.

export const STEPS = [
  { key: 'svc', title: /* i18n */ 'Enter your services', hint: /* i18n */ 'What you do for your customers, e.g. Standard visit, Inspection, Repair.' },
  { key: 'area', title: /* i18n */ 'Add your first area', hint: /* i18n */ 'A group of customers you visit together, e.g. Monday – North side.' },
  { key: 'cust', title: /* i18n */ 'Add your first customer', hint: /* i18n */ 'Just an address is enough to start. You can fill in the rest later.' },
];

export const has = (entity) => BL.list(entity).length > 0;

// Each step: done, open (the ones before it done) and next (the first not done).
export function guideSteps() {
  const done = { svc: has('service'), area: has('round'), cust: has('customer') };
  const open = { svc: true, area: done.svc, cust: done.svc && done.area };
  const next = STEPS.find((s) => !done[s.key])?.key;
  return STEPS.map((s, i) => ({ ...s, number: i + 1, done: done[s.key], open: open[s.key], next: s.key === next }));
}

// The Areas screen shows the guide in its table's place.
export const guideWanted = (jobsShown) => jobsShown === 0 && !has('customer');

// The standalone import is offered only to a company with nothing in it yet.
export const importFits = () => !has('round') && !has('customer');
