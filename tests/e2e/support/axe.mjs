// Accessibility check of the page as it stands, with axe-core. The script is
// evaluated, not added as a tag: the page's content policy refuses inline scripts.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The serious and critical violations inside `include`, as "rule: target" lines.
// Opening animations (a dialog fading in) are let finish first, and a passing toast
// is set aside while axe looks: either would blend into the colours axe measures.
export async function seriousViolations(page, include = 'body') {
  if (!(await page.evaluate(() => Boolean(globalThis.axe)))) await page.evaluate(axeSource);
  return page.evaluate(async (sel) => {
    const finite = document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity);
    await Promise.all(finite.map((a) => a.finished.catch(() => {})));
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
