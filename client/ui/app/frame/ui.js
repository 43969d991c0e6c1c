// The screen state `UI`: one flat object whose fields the frame and the
// screens declare. Once sealed, a write to a field nobody declared throws, so a
// misspelt or forgotten field fails at once instead of living on unnoticed.

import { fieldSpec, freshValue } from './fields.js';
import { rememberedChoice } from './remembered.js';

// A remembered field reads its stored value once per storage key (per person,
// a new sign-in reads again) and writes every change through.
function rememberedField(target, name, field) {
  const choice = rememberedChoice(field.name, field.kept);
  const values = new Map();
  let signedOut = freshValue(field);
  Object.defineProperty(target, name, {
    enumerable: true,
    get() {
      const k = choice.key();
      if (!k) return signedOut;
      if (!values.has(k)) values.set(k, choice.get() ?? freshValue(field));
      return values.get(k);
    },
    set(value) {
      const k = choice.key();
      if (!k) {
        signedOut = value;
        return;
      }
      values.set(k, value);
      choice.set(value);
    },
  });
}

export function createUI() {
  const target = {};
  const fields = new Map();
  let sealed = false;

  const refuse = (name) => {
    throw new TypeError(`UI.${String(name)} is not a declared field`);
  };
  const UI = new Proxy(target, {
    set(t, name, value) {
      if (sealed && !fields.has(name)) refuse(name);
      return Reflect.set(t, name, value);
    },
    defineProperty(t, name, desc) {
      if (sealed && !fields.has(name)) refuse(name);
      return Reflect.defineProperty(t, name, desc);
    },
    deleteProperty(t, name) {
      if (sealed) refuse(name);
      return Reflect.deleteProperty(t, name);
    },
  });

  // `owner` names who declares, for the message when two declare one field.
  function declare(owner, declared = {}) {
    for (const [name, raw] of Object.entries(declared)) {
      if (fields.has(name)) throw new Error(`UI.${name}: declared by ${fields.get(name).owner} and ${owner}`);
      const field = { ...fieldSpec(raw), owner };
      fields.set(name, field);
      if (field.kept === 'device' || field.kept === 'person') rememberedField(target, name, field);
      else target[name] = freshValue(field);
    }
  }

  function seal() {
    sealed = true;
  }

  // Someone signed out: the fields kept until then start again.
  function resetSession() {
    for (const [name, field] of fields) if (field.kept === 'session') target[name] = freshValue(field);
  }

  return { UI, declare, seal, resetSession };
}
