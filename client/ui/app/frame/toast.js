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
  button.setAttribute('aria-keyshortcuts', 'Control+Z Meta+Z');
  button.onclick = async () => {
    clearTimeout(hideTimer);
    el.classList.remove('show');
    await undo();
  };
  el.append(button);
}

// While an Undo toast shows, Control/Command-Z presses its Undo from wherever
// the focus is, except in a text box, whose own undo it is.
export function undoKey(e) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey || e.key.toLowerCase() !== 'z') return false;
  const t = e.target;
  if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable)) return false;
  const el = document.getElementById('toast');
  const button = el.classList.contains('show') && el.classList.contains('action') ? el.querySelector('button') : null;
  if (!button) return false;
  e.preventDefault();
  button.click();
  return true;
}
