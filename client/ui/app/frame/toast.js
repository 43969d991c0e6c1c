// A passing message at the bottom of the window, optionally with Undo.

let hideTimer = null;

function show(html, ms, action) {
  const el = document.getElementById('toast');
  clearTimeout(hideTimer);
  el.innerHTML = html;
  el.classList.toggle('action', action);
  el.classList.add('show');
  hideTimer = setTimeout(() => el.classList.remove('show'), ms);
  return el;
}

export function toast(msg) {
  const el = show('', 3200, false);
  el.textContent = msg;
}

export function toastUndo(msg, undo) {
  const el = show('', 9000, true);
  el.textContent = `${msg}  `;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn small';
  button.textContent = T('Undo');
  button.onclick = async () => {
    clearTimeout(hideTimer);
    el.classList.remove('show');
    await undo();
  };
  el.append(button);
}
