// The built web client served to a benchmark's page from its folder at a
// made-up origin; every other request fails as with no signal.

import { readFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { CLIENT_WEB } from '../../e2e/support/harness.mjs';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };

// Opens the client's sign-in screen in `page` and adds `script` to it.
export async function openClient({ page, context }, origin, script) {
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== origin) return route.abort();
    const path = url.pathname === '/' ? '/index.html' : url.pathname;
    try {
      const body = readFileSync(join(CLIENT_WEB, path));
      return route.fulfill({ body, contentType: TYPES[extname(path)] ?? 'application/octet-stream' });
    } catch {
      return route.abort();
    }
  });
  await page.goto(`${origin}/`);
  await page.locator('#loginform').waitFor();
  await page.addScriptTag({ content: script });
}
