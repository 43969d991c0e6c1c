// Screenshots at the desktop, middle and phone sizes, into REZEVO_E2E_SHOTS when it
// names a folder (nothing otherwise); the page returns to the desktop size.

import { mkdirSync } from 'node:fs';

const SHOTS = process.env.REZEVO_E2E_SHOTS;
export const DESKTOP = { width: 1240, height: 860 };
export const TABLET = { width: 900, height: 700 };
export const PHONE = { width: 390, height: 844 };

// `show`: a selector scrolled into view at each size (a part below the fold).
export async function shoot(page, name, { show = null } = {}) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  for (const [label, size] of [['desktop', DESKTOP], ['tablet', TABLET], ['phone', PHONE]]) {
    await page.setViewportSize(size);
    await page.waitForTimeout(300);
    // centred: the phone's tab bar covers the bottom of the window
    if (show) await page.locator(show).first().evaluate((el) => el.scrollIntoView({ block: 'center' }));
    await page.screenshot({ path: `${SHOTS}/${name}-${label}.png` });
  }
  await page.setViewportSize(DESKTOP);
}
