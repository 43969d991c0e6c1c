// The first-time guide: its click (`guide`), and `guideBlock`, which sends
// "+ Customer" to the step a new company still lacks.

import { addArea } from '../areas/names.js';
import { servicesDialog } from './services.js';
import { has } from './state.js';

export function guideStep(key) {
  if (key === 'svc') return servicesDialog();
  if (!has('service')) return toast(T('Start with step 1: enter your services'));
  if (key === 'area') return addArea();
  if (key !== 'cust') return undefined;
  if (!has('round')) return toast(T('Add your first area first (step 2)'));
  return globalThis.Forms.newCustomer();
}

export function guideBlock() {
  if (!has('service')) {
    guideStep('svc');
    return true;
  }
  if (!has('round')) {
    guideStep('area');
    return true;
  }
  return false;
}

export const guidePart = {
  name: 'guide',
  roles: ['admin'],
  redraw: 'none',
  actions: { guide: (el) => guideStep(el.dataset.step) },
};
