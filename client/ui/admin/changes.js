// The Admin module's field changes (`Admin.change`): each screen of the module
// adds its own, by field id. A true answer makes the page redraw the screen.

const handlers = new Map();

export function adminChanges(table) {
  for (const [id, fn] of Object.entries(table)) handlers.set(id, fn);
}

export function change(e) {
  const fn = handlers.get(e.target.id);
  if (!fn) return false;
  fn(e.target);
  return true;
}
