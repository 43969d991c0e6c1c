// The guide's step 1: "Your services", a dialog that adds services one at a
// time, as Settings does, until the person goes on.

const FIRST_AREA_TOAST_MS = 150;

const names = () => BL.list('service').map((s) => String(s.data.name ?? ''));

function addedLine() {
  const list = names();
  return list.length ? T('Added: {names}', { names: list.map((n) => `<b>${esc(n)}</b>`).join(', ') }) : '';
}

// Adds the typed name; gives false (with the message shown) when it cannot.
function addTyped(dlg) {
  const box = dlg.querySelector('#gsName');
  const msg = dlg.querySelector('#mmsg');
  const name = box.value.trim();
  const taken = names().some((n) => n.trim().toLowerCase() === name.toLowerCase());
  if (!name || taken) {
    msg.textContent = name ? T('You already have a service with that name.') : T('Please type a name.');
    return false;
  }
  BL.upsert('service', BL.uuid(), { name });
  box.value = '';
  box.focus();
  msg.textContent = T('Added “{n}”.', { n: name });
  dlg.querySelector('#gsAdded').innerHTML = addedLine();
  return true;
}

function saveAndContinue(dlg) {
  if (dlg.querySelector('#gsName').value.trim() && !addTyped(dlg)) return true;
  if (!names().length) {
    dlg.querySelector('#mmsg').textContent = T('Please enter at least one service.');
    return true;
  }
  if (!BL.list('round').length) setTimeout(() => toast(T('Next: add your first area')), FIRST_AREA_TOAST_MS);
  return undefined;
}

export function servicesDialog() {
  const body = `<p>${esc(T('The kinds of work you do for customers'))}</p>
<label class="field"><span>${esc(T('Service name'))}</span><input id="gsName" type="text" maxlength="200" autocomplete="off" placeholder="${esc(T('e.g. Standard visit'))}"></label>
<p id="gsAdded" class="gadded">${addedLine()}</p>
<p class="note">${esc(T('You can add, rename or remove services any time in Settings.'))}</p>`;
  modal(T('Your services'), body, [
    { label: T('Cancel') },
    {
      label: T('Add another'),
      run(dlg) {
        addTyped(dlg);
        return true;
      },
    },
    { label: T('Save and continue'), primary: true, run: saveAndContinue },
  ]);
}
