// The Admin module's actions by name (`Admin.click`), for whoever presses one
// outside the page's own dispatch. A handler's failure reaches the error bar.

export function clickOf(screens) {
  const actions = Object.assign({}, ...screens.map((s) => s.actions ?? {}));
  return (act, el) => {
    const entry = actions[act];
    if (!entry) return false;
    const run = typeof entry === 'function' ? entry : entry.run;
    Promise.resolve()
      .then(() => run(el))
      .catch((e) => globalThis.showAppError(e?.message ?? String(e)));
    return true;
  };
}
