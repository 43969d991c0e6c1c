// The people list of the People screen, fetched on entering it and after
// every change. A counter drops an answer that a newer request overtook.

import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';

// What a request about people failed with, for a toast or a message line.
export const failureText = (err, offlineText) => (err?.offline ? offlineText : (err?.message ?? String(err)));
export const sheetFailure = (err) => failureText(err, T('You need signal to change who works a worksheet.'));

let latest = 0;

export async function loadUsers() {
  latest += 1;
  const mine = latest;
  try {
    const users = await BL.users();
    if (mine !== latest) return;
    UI.users = Array.isArray(users) ? users : [];
    UI.usersErr = '';
    UI.workers = null; // the Schedule's staff list is asked again, as people may have changed
  } catch (err) {
    if (mine !== latest) return;
    UI.usersErr = failureText(err, T('You need signal to manage people.'));
  }
  render(true);
}
