// The sections the Admin module draws (`Admin.view`).

const views = new Map();

export function adminView(name, draw) {
  views.set(name, draw);
}

export function view(name) {
  const draw = views.get(name);
  if (!draw) return false;
  draw(document.getElementById('main'));
  return true;
}
