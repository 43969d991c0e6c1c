// Saving a file on this computer (`saveFile`): the desktop program's save
// dialog and file writing, or the browser's download. Text or bytes are kept
// exactly as given.

// Offers the content as a download; the browser decides where it goes.
function download(name, content, type) {
  const url = URL.createObjectURL(new Blob([content], { type }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export const inShell = () => typeof globalThis.RezevoShell?.saveDialog === 'function';

async function writeInShell(name, content, { ext, label }) {
  const shell = globalThis.RezevoShell;
  const path = await shell.saveDialog(name, { name: label, extensions: [ext] });
  if (!path) return false;
  if (typeof content === 'string') await shell.writeTextFile(path, content);
  else await shell.writeFile(path, content);
  return true;
}

// `content` is text or bytes (an ArrayBuffer or a typed array). Gives true when
// saved (in a browser: when offered), false when cancelled or failed.
export async function saveFile(name, content, { type, ext, label }) {
  try {
    if (inShell()) {
      if (!(await writeInShell(name, content, { ext, label }))) return false;
    } else {
      download(name, content, type);
    }
  } catch (err) {
    toast(T('Could not save the file: {err}', { err: String(err?.message ?? err) }));
    return false;
  }
  toast(T('Saved {name}', { name }));
  return true;
}
