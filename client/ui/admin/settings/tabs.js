// Settings' three tabs. Switching shows one panel and hides the others in
// place, so nothing typed in them is lost; the arrow keys move between tabs.

export const TABS = [
  ['lists', /* i18n */ 'Business'],
  ['general', /* i18n */ 'Display and language'],
  ['data', /* i18n */ 'System'],
];

const isTab = (id) => TABS.some(([tab]) => tab === id);

export const openTab = (stored) => (isTab(stored) ? stored : 'lists');

export function tabBarHtml(open) {
  const tabs = TABS.map(([id, label]) => {
    const on = id === open;
    // i18n: labels marked in TABS
    const text = T(label);
    return `<button type="button" role="tab" class="settab" id="settab-${id}" data-act="gotab" data-tab="${id}" aria-controls="setpanel-${id}" aria-selected="${on}" tabindex="${on ? 0 : -1}">${esc(text)}</button>`;
  }).join('');
  return `<div class="settabs" role="tablist" aria-label="${esc(T('Settings'))}">${tabs}</div>`;
}

export function panelHtml(id, open, body) {
  return `<div class="setpanel" role="tabpanel" id="setpanel-${id}" aria-labelledby="settab-${id}"${id === open ? '' : ' hidden'}>${body}</div>`;
}

export function showTab(id) {
  if (!isTab(id)) return false;
  UI.settingsTab = id;
  for (const [tab] of TABS) {
    const on = tab === id;
    const button = document.getElementById(`settab-${tab}`);
    button?.setAttribute('aria-selected', String(on));
    button?.setAttribute('tabindex', on ? '0' : '-1');
    const panel = document.getElementById(`setpanel-${tab}`);
    if (panel) panel.hidden = !on;
  }
  return true;
}

// Left and right on a tab button go to the previous or next tab, round the ends.
export function armTabKeys(bar) {
  bar?.addEventListener('keydown', (e) => {
    const step = { ArrowLeft: -1, ArrowRight: 1 }[e.key];
    const at = TABS.findIndex(([id]) => id === e.target.dataset?.tab);
    if (!step || at < 0) return;
    e.preventDefault();
    const [next] = TABS[(at + step + TABS.length) % TABS.length];
    showTab(next);
    document.getElementById(`settab-${next}`)?.focus();
  });
}
