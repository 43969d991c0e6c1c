// The "System" tab: the running version, and the places of the backup panel
// and other cards, which their owners hand in through `setBackupPanel` and
// `addSystemCard` (Settings stays unaware of them).

const BUILD = 101; // also names the offline cache of the client's files

const version = { app: null }; // the desktop program's version, once it has answered

let backupPanel = () => '';
const cards = []; // further cards of the tab, each handed in by its owner

// A card of its own drawn in the System tab, below the backup panel.
export function addSystemCard(html) {
  cards.push(html);
}

// The markup of the Backup and restore panel, drawn in the System tab.
export function setBackupPanel(html) {
  backupPanel = html;
}

// In a browser there is no program version: "Web app" stands in its place.
export const versionText = () => T('Version {version} (build {build})', { version: version.app ?? T('Web app'), build: BUILD });

// Asked once as the client starts; the text on screen follows the answer.
export function askShellVersion() {
  const shell = globalThis.RezevoShell;
  if (typeof shell?.version !== 'function') return;
  Promise.resolve(shell.version())
    .then((v) => {
      if (!v) return;
      version.app = String(v);
      const line = document.getElementById('setversion');
      if (line) line.textContent = versionText();
    })
    .catch(() => {});
}

export function systemHtml() {
  return `<section class="panel setcard" aria-labelledby="setversion-h"><h2 class="panel-title" id="setversion-h">${esc(T('Version'))}</h2>
<p id="setversion">${esc(versionText())}</p></section>
<div id="setbackup">${backupPanel()}</div>${cards.map((html) => html()).join('')}`;
}
