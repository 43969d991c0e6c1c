// Sign-in details remembered on this device.

import { rememberedChoice } from '../frame/remembered.js';

const company = rememberedChoice('company');
const remember = rememberedChoice('remember');
const email = rememberedChoice('email');

export const lastCompany = () => company.get() ?? '';
export const remembering = () => remember.get() === '1';
export const rememberedEmail = () => (remembering() ? email.get() ?? '' : '');

export function saveCompany(name) {
  const v = String(name ?? '').trim();
  if (v) company.set(v);
}

export function saveRemember(on, address) {
  remember.set(on ? '1' : null);
  email.set(on ? String(address ?? '').trim() : null);
}
