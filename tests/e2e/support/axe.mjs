// axe-core run inside the page: the serious and critical findings only. The
// page's content security policy refuses added script tags, so the library
// goes in as an evaluated expression.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Findings as "rule: target" lines, for an assertion message.
export async function seriousFindings(page, context = 'body') {
  if (!(await page.evaluate(() => Boolean(globalThis.axe)))) await page.evaluate(`${axeSource}\n;true`);
  const results = await page.evaluate((sel) => globalThis.axe.run(document.querySelector(sel)), context);
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
}
