// Accessibility check of the page as it stands, with axe-core. The script is
// evaluated, not added as a tag: the page's content policy refuses inline scripts.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The serious and critical violations inside `include`, as "rule: target" lines.
// A passing toast is set aside while axe looks: it would blend into the colours of
// whatever it happens to cover as it fades.
export async function seriousViolations(page, include = 'body') {
  if (!(await page.evaluate(() => Boolean(globalThis.axe)))) await page.evaluate(axeSource);
  return page.evaluate(async (sel) => {
    const toast = document.getElementById('toast');
    const shown = toast?.style.display ?? '';
    if (toast) toast.style.display = 'none';
    try {
      const r = await globalThis.axe.run(sel, { resultTypes: ['violations'] });
      return r.violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
    } finally {
      if (toast) toast.style.display = shown;
    }
  }, include);
}
