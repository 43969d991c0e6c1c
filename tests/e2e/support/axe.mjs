// axe-core run inside the page: the serious and critical findings only.

import { createRequire } from 'node:module';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Findings as "rule: target" lines, for an assertion message.
export async function seriousFindings(page, context = 'body') {
  if (!(await page.evaluate(() => Boolean(globalThis.axe)))) await page.addScriptTag({ path: axePath });
  const results = await page.evaluate((sel) => globalThis.axe.run(document.querySelector(sel)), context);
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
}
