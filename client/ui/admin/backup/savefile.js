// Saving a text file on this computer (`saveText`): the desktop program's
// save dialog and file writing, or the browser's download. The text is kept
// exactly as given.

// Offers the text as a download; the browser decides where it goes.
function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export const inShell = () => typeof globalThis.RezevoShell?.saveDialog === 'function';

// Gives true when saved (in a browser: when offered), false when cancelled or failed.
export async function saveText(name, text, { type, ext, label }) {
  try {
    if (inShell()) {
      const shell = globalThis.RezevoShell;
      const path = await shell.saveDialog(name, { name: label, extensions: [ext] });
      if (!path) return false;
      await shell.writeTextFile(path, text);
    } else {
      download(name, text, type);
    }
  } catch (err) {
    toast(T('Could not save the file: {err}', { err: String(err?.message ?? err) }));
    return false;
  }
  toast(T('Saved {name}', { name }));
  return true;
}

// "OrvellaOnline", the day, month and year in two digits each, on this device.
export function backupName(suffix = '', day = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `OrvellaOnline${two(day.getDate())}${two(day.getMonth() + 1)}${two(day.getFullYear() % 100)}${suffix}.rwBackup`;
}

export const backupFile = () => ({ type: 'text/plain;charset=utf-8', ext: 'rwbackup', label: T('Orvella! Rezevo backup') });
