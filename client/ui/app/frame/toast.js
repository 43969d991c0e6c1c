// A passing message at the bottom of the window, optionally with Undo.

let hideTimer = null;

const overlaps = (a, b) => a.bottom > b.top && a.top < b.bottom && a.right > b.left && a.left < b.right;

// A screen marks the part the toast must never cover (the open worksheet's
// tab) with data-keep-clear; the toast then shows at the top, under the
// toolbar, where it covers a heading rather than the rows being worked on.
function keepClear(el) {
  el.style.top = '';
  el.style.bottom = '';
  const keep = document.querySelector('[data-keep-clear]')?.getBoundingClientRect();
  if (!keep || !overlaps(el.getBoundingClientRect(), keep)) return;
  const bar = document.getElementById('bar')?.getBoundingClientRect().bottom ?? 0;
  el.style.top = `${Math.max(bar, 0) + 10}px`;
  el.style.bottom = 'auto';
}

function show(fill, ms, action) {
  const el = document.getElementById('toast');
  clearTimeout(hideTimer);
  fill(el);
  el.classList.toggle('action', action);
  el.classList.add('show');
  keepClear(el);
  hideTimer = setTimeout(() => el.classList.remove('show'), ms);
}

export function toast(msg) {
  show((el) => {
    el.textContent = msg;
  }, 3200, false);
}

export function toastUndo(msg, undo) {
  show((el) => {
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
  }, 9000, true);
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
