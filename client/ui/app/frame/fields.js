// How a screen declares a `UI` field it owns: its default and where the value
// is kept. A plain default is kept in memory for the life of the page.
//   untilSignOut(value)      memory, back to the default when someone signs out
//   perDevice(name, value)   remembered on this device ('blsync.<name>')
//   perPerson(name, value)   remembered on this device for the signed-in person
// A default that is a function is called for each fresh value (a new Set).

// A registered symbol: Admin and Forms bundle their own copy of this file, and
// their declarations must still be recognised by the app's.
const SPEC = Symbol.for('rezevo.uiField');

const spec = (kept, value, name = null) => ({ [SPEC]: true, kept, value, name });

export const untilSignOut = (value) => spec('session', value);
export const perDevice = (name, value) => spec('device', value, name);
export const perPerson = (name, value) => spec('person', value, name);

export function fieldSpec(declared) {
  return declared?.[SPEC] ? declared : spec('memory', declared);
}

export const freshValue = (field) => (typeof field.value === 'function' ? field.value() : field.value);
