// The name dialog of the company's lists (areas, services, payment methods):
// names are trimmed, never empty, and unique in their list ignoring case.

// The message for a name, or '' when it can be used; `self` is the record
// being renamed, which does not count.
export function nameProblem(entity, name, self) {
  if (!name) return T('Enter a name.');
  const taken = BL.list(entity).some(
    (r) => r.uuid !== self && String(r.data.name ?? '').trim().toLowerCase() === name.toLowerCase(),
  );
  return taken ? T('That name is already used.') : '';
}

// `record` is { entity, self (the id being renamed, or null), value }.
export function nameDialog(title, button, record, save) {
  const body = `<label class="field"><span>${esc(T('Name'))}</span><input id="rn" type="text" maxlength="200" value="${esc(record.value)}" autocomplete="off"></label>`;
  modal(title, body, [
    { label: T('Cancel') },
    {
      label: button,
      primary: true,
      run(dlg) {
        const name = dlg.querySelector('#rn').value.trim();
        const problem = nameProblem(record.entity, name, record.self);
        if (problem) {
          dlg.querySelector('#mmsg').textContent = problem;
          return true;
        }
        save(name);
        return undefined;
      },
    },
  ]);
}
