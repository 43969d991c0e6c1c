// Account steps through the real sign-in screens, shared by browser tests.

import { mailedLink } from './harness.mjs';

let serial = 0;

export function newAccount(label = 'Acme') {
  serial += 1;
  const tag = `${Date.now().toString(36)}${serial}`;
  return { company: `${label} Rounds ${tag}`, name: 'Pat Owner', email: `pat.${tag}@example.com`, password: 'correct horse battery' };
}

export async function signIn(page, a, password = a.password) {
  // the server may say sign-in needs no company name
  if (await page.locator('#company').isVisible()) await page.locator('#company').fill(a.company);
  await page.locator('#email').fill(a.email);
  await page.locator('#password').fill(password);
  await page.locator('#loginform button[type=submit]').click();
}

// Creates a company through the form; leaves the page on "Check your email".
export async function createCompany(page, server, a = newAccount()) {
  await page.goto(`${server.url}/?signup=1`);
  await page.locator('#company').fill(a.company);
  await page.locator('input[name=name]').fill(a.name);
  await page.locator('#email').fill(a.email);
  await page.locator('#password').fill(a.password);
  await page.locator('input[name=terms]').check();
  await page.locator('#loginform button[type=submit]').click();
  await page.getByRole('heading', { name: 'Check your email' }).waitFor();
  return a;
}

// Opens the confirmation link from the mail file.
export async function confirmAddress(page, server, a) {
  await page.goto(await mailedLink(server.mailDir, a.email, 'verify'));
  await page.getByText('Email confirmed. You can sign in now.').waitFor();
}

// Creates a company and confirms its address; leaves the page on the sign-in
// screen with the confirmation note.
export async function createConfirmedCompany(page, server, a = newAccount()) {
  await createCompany(page, server, a);
  await page.goto(await mailedLink(server.mailDir, a.email, 'verify'));
  await page.getByText('Email confirmed. You can sign in now.').waitFor();
  return a;
}
