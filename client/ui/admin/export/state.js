// What the Your data panel holds, in memory only: whether this company may
// still import an export (asked of the server once it answers), the chosen
// file and its check, the two message lines and what runs now. A redraw fills
// the panel again from here.

export const ex = {
  asking: false,
  available: null, // true or false once the server has said; null before
  askFailed: '', // why the last question about it failed, other than no signal
  busy: '', // 'export', 'check' or 'import' while one runs (one at a time)
  file: null, // the chosen archive
  checked: null, // after a passed check: { file, counts }
  msg: { text: '', bad: false }, // beside "Export everything"
  imsg: { text: '', bad: false }, // beside "Check the file"
};

// Shows a message in one of the two lines, now and after any redraw.
export function say(line, text, bad = false) {
  ex[line] = { text, bad };
  const el = document.getElementById(`ex${line}`);
  if (!el) return;
  el.textContent = text;
  el.classList.toggle('bad', bad);
}

// Another person's company must not show what this one asked or chose.
export function forget() {
  Object.assign(ex, { asking: false, available: null, askFailed: '', busy: '', file: null, checked: null });
  ex.msg = { text: '', bad: false };
  ex.imsg = { text: '', bad: false };
}

export const offline = () => BL.S.online === false;

export function failureText(err) {
  return err?.offline ? T('You need signal for this.') : String(err?.message ?? err);
}
