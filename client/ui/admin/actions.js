// The Admin module's click actions (`Admin.click`): each screen of the module
// adds its own. A handler's failure reaches the error bar.

const handlers = new Map();

export function adminActions(table) {
  for (const [name, fn] of Object.entries(table)) handlers.set(name, fn);
}

// Answers whether the action is the module's; the handler runs on its own.
export function click(act, el) {
  const fn = handlers.get(act);
  if (!fn) return false;
  Promise.resolve()
    .then(() => fn(el))
    .catch((e) => globalThis.showAppError(e?.message ?? String(e)));
  return true;
}
