// Which screen an admin opens on: Areas unless this device chose the Schedule.

import { rememberedChoice } from '../../app/frame/remembered.js';

const stored = rememberedChoice('startView');

export const startView = () => (stored.get() === 'work' ? 'work' : 'rounds');

export const setStartView = (straightToSchedule) => stored.set(straightToSchedule ? 'work' : 'rounds');
