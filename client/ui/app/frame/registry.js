// The one registry of screens. A descriptor (see client/README.md) names a
// section of the toolbar (`view`), an overlay (`overlay`), or only adds
// actions and fields; the frame draws, routes and redraws from these alone.

import { UI, declareFields } from './state.js';

export const ROLES = { guest: 'guest', worker: 'worker', admin: 'admin' };
export const EVERYONE = ['guest', 'worker', 'admin'];
export const SIGNED_IN = ['worker', 'admin'];
export const ADMINS = ['admin'];

const REDRAWS = new Set(['none', 'screen', 'forced']);

const screens = [];
const actions = new Map();
const changes = [];
const inputs = [];
const submits = [];

// An entry is a function or { run, roles, redraw, fallback }; roles default to
// the descriptor's, the redraw to the descriptor's `redraw` or 'screen'.
function entryOf(desc, where, raw) {
  const entry = typeof raw === 'function' ? { run: raw } : { ...raw };
  entry.roles ??= desc.roles ?? SIGNED_IN;
  entry.redraw ??= desc.redraw ?? 'screen';
  if (typeof entry.run !== 'function' || !REDRAWS.has(entry.redraw)) throw new Error(`${desc.name}: ${where} is not a valid entry`);
  entry.owner = desc.name;
  return entry;
}

// A fallback (a button drawn before its screen is built) gives way to a real
// action of that name; two real ones are a mistake.
function addAction(desc, name, raw) {
  const entry = entryOf(desc, `action ${name}`, raw);
  const had = actions.get(name);
  if (had && !had.fallback && !entry.fallback) throw new Error(`action ${name}: in ${had.owner} and ${desc.name}`);
  if (!had || had.fallback) actions.set(name, entry);
}

// `on` is a CSS selector the changed, typed-in or submitted element matches.
function addMatched(list, desc, kind, table = []) {
  for (const raw of table) list.push({ ...entryOf(desc, `${kind} ${raw.on}`, raw), on: raw.on });
}

export function registerScreens(list) {
  for (const desc of list) {
    if (!desc.name) throw new Error('a screen descriptor needs a name');
    declareFields(desc.name, desc.fields);
    for (const [name, raw] of Object.entries(desc.actions ?? {})) addAction(desc, name, raw);
    addMatched(changes, desc, 'change', desc.changes);
    addMatched(inputs, desc, 'input', desc.inputs);
    addMatched(submits, desc, 'submit', desc.submits);
    screens.push(desc);
  }
}

const allowed = (entry, role) => Boolean(entry?.roles.includes(role));

export const roleOf = (session) => (session ? (session.role === 'admin' ? 'admin' : 'worker') : 'guest');

export const actionFor = (name, role) => (allowed(actions.get(name), role) ? actions.get(name) : null);

const matching = (list) => (el, role) => list.find((e) => allowed(e, role) && el.matches?.(e.on)) ?? null;
export const changeFor = matching(changes);
export const inputFor = matching(inputs);
export const submitFor = matching(submits);

export const allScreens = () => [...screens];
export const overlays = () => screens.filter((s) => s.overlay);

// The sections a person has, in toolbar order; a phone leaves out those not
// offered at its width.
export function sectionsFor(role, phone) {
  return screens.filter((s) => s.view && s.label && s.roles.includes(role) && (!phone || s.phone !== false));
}

// The screen drawn for a role: the chosen view when the role may have it,
// else the role's home screen (the first of its screens marked home).
export function screenShown(role, phone) {
  const mine = screens.filter((s) => s.view && s.roles.includes(role) && (!phone || s.phone !== false));
  return mine.find((s) => s.view === UI.view) ?? mine.find((s) => s.home) ?? mine[0] ?? null;
}

export const screenOfView = (view) => screens.find((s) => s.view === view) ?? null;

export const screenByKey = (key) => screens.find((s) => s.view && s.key === key) ?? null;

// A table of handlers as entries for these roles (with any other settings).
export const withRoles = (roles, table, settings = {}) =>
  Object.fromEntries(Object.entries(table).map(([name, run]) => [name, { run, roles, ...settings }]));
