// "Add a person": the form, its checks before anything is sent, and the
// request. The checks are the page's own, so their sentences are translated
// and nothing leaves the page while one fails.

import { esc } from '../frame/esc.js';
import { toast } from '../frame/toast.js';
import { failureText, loadUsers } from './list.js';

export const MIN_PASSWORD = 10;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

const field = (id, label, attrs) => `<label class="field" for="${id}">${esc(label)}<input id="${id}" ${attrs}></label>`;

export function addPersonPanel() {
  return `<section class="panel addperson" aria-labelledby="addPersonHead">
<h2 class="panel-title" id="addPersonHead">${esc(T('Add a person'))}</h2>
<form id="adduser" class="addform" novalidate>
${field('nuName', T('Name'), 'type="text" name="name" maxlength="200" required autocomplete="off"')}
${field('nuEmail', T('Email'), 'type="email" name="email" maxlength="200" required autocomplete="off" spellcheck="false"')}
${field('nuPass', T('Temporary password'), `type="text" name="password" minlength="${MIN_PASSWORD}" required autocomplete="off" spellcheck="false" placeholder="${esc(T('Temporary password (10+ characters)'))}"`)}
<label class="field" for="nuRole">${esc(T('Level'))}<select id="nuRole" name="role"><option value="worker" selected>${esc(T('Staff'))}</option><option value="admin">${esc(T('Admin'))}</option></select></label>
<button type="submit" class="btn primary">${esc(T('Add'))}</button>
</form>
<p id="nuErr" class="formerr" role="alert"></p>
</section>`;
}

// The first field that fails, with its sentence; none when all pass.
export function checkPerson({ name, email, password }) {
  if (!name) return ['nuName', T('Enter a name.')];
  if (!email) return ['nuEmail', T('Enter an email address.')];
  if (!EMAIL.test(email)) return ['nuEmail', T('Enter a valid email address.')];
  if (password.length < MIN_PASSWORD) return ['nuPass', T('The temporary password needs at least {n} characters.', { n: MIN_PASSWORD })];
  return null;
}

function showError(form, text, fieldId = null) {
  document.getElementById('nuErr').textContent = text;
  for (const box of form.querySelectorAll('input')) box.removeAttribute('aria-invalid');
  if (!fieldId) return;
  const box = document.getElementById(fieldId);
  box.setAttribute('aria-invalid', 'true');
  box.focus();
}

export async function addPerson(form) {
  const person = {
    name: form.elements.name.value.trim(),
    email: form.elements.email.value.trim(),
    password: form.elements.password.value,
    role: form.elements.role.value,
  };
  const failed = checkPerson(person);
  if (failed) return showError(form, failed[1], failed[0]);
  showError(form, '');
  try {
    await BL.addUser(person.name, person.email, person.password, person.role);
  } catch (err) {
    return showError(form, failureText(err, T('You need signal to add people.')));
  }
  toast(T('Added {name}', { name: person.name }));
  form.reset();
  return loadUsers();
}
