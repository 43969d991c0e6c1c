// What the Backup and restore panel holds, in memory only and never stored:
// the boxes' text, the chosen file, a passed check, the message lines and
// whether something runs. A redraw fills the panel again from here.

export const bk = {
  pp: '',
  pp2: '',
  rpp: '',
  confirm: '',
  file: null, // the chosen backup file
  checked: null, // after a passed check: { text, pass, info }
  busy: false, // a download, check or restore runs (one at a time)
  msg: { text: '', bad: false }, // beside "Download encrypted backup"
  rmsg: { text: '', bad: false }, // beside "Check the file"
};

// The boxes the panel keeps across redraws, by element id.
export const BOXES = { bkpp: 'pp', bkpp2: 'pp2', bkrpp: 'rpp', bkconfirm: 'confirm' };

// Shows a message in one of the two lines, now and after any redraw.
export function say(line, text, bad = false) {
  bk[line] = { text, bad };
  const el = document.getElementById(`bk${line}`);
  if (!el) return;
  el.textContent = text;
  el.classList.toggle('bad', bad);
}

export function forgetCheck() {
  bk.checked = null;
  bk.confirm = '';
  const area = document.getElementById('bkconfirmarea');
  if (area) area.innerHTML = '';
}
