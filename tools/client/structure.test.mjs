// The client's structure: what each script module bundles, and who imports whom.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { SCRIPT_MODULES, bundleOptions, styleSheets } from './build.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

function sources(dir) {
  return readdirSync(join(root, dir), { withFileTypes: true }).flatMap((e) => {
    const path = `${dir}/${e.name}`;
    if (e.isDirectory()) return e.name === 'tests' ? [] : sources(path);
    return e.name.endsWith('.js') && !e.name.endsWith('.test.js') ? [path] : [];
  });
}

const IMPORT = /^\s*(?:import|export)\s[^;]*?from\s*['"](\.{1,2}\/[^'"]+)['"]|^\s*import\s*['"](\.{1,2}\/[^'"]+)['"]/gm;

// file -> the client files it imports, paths from the repository root
function importGraph() {
  const graph = new Map();
  for (const file of sources('client')) {
    const text = readFileSync(join(root, file), 'utf8');
    const deps = [...text.matchAll(IMPORT)].map((m) => relative(root, resolve(root, dirname(file), m[1] ?? m[2])));
    graph.set(file, deps);
  }
  return graph;
}

// The groups of files that import each other round a circle (Tarjan's strongly connected parts).
function circles(graph) {
  let next = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const found = [];
  const visit = (v) => {
    index.set(v, next);
    low.set(v, next);
    next += 1;
    stack.push(v);
    for (const w of graph.get(v) ?? []) {
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (stack.includes(w)) low.set(v, Math.min(low.get(v), index.get(w)));
    }
    if (low.get(v) !== index.get(v)) return;
    const part = [];
    let w;
    do {
      w = stack.pop();
      part.push(w);
    } while (w !== v);
    if (part.length > 1 || graph.get(v)?.includes(v)) found.push(part.sort());
  };
  for (const v of graph.keys()) if (!index.has(v)) visit(v);
  return found;
}

test('no two client files import each other, directly or round a circle', () => {
  assert.deepEqual(circles(importGraph()), []);
  // the check itself finds a circle of three
  const ring = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', ['a']]]);
  assert.deepEqual(circles(ring), [['a', 'b', 'c']]);
});

test('the frame imports no screen: only the frame, the shared kit and display rules, and the data and language layers', () => {
  const FRAME = 'client/ui/app/frame/';
  const ALLOWED = [FRAME, 'client/ui/app/kit/', 'client/ui/app/display/', 'client/data/', 'client/i18n/'];
  const graph = importGraph();
  const frameFiles = [...graph.keys()].filter((f) => f.startsWith(FRAME));
  assert.ok(frameFiles.length > 10);
  const reaching = frameFiles.flatMap((f) => graph.get(f).filter((d) => !ALLOWED.some((a) => d.startsWith(a))).map((d) => `${f} -> ${d}`));
  assert.deepEqual(reaching, []);
});

// Top-level mutable state: a `let` or `var`, or a `const` holding a new
// collection, array or object (a frozen table is not state).
const STATE = /^(?:export\s+)?(?:let|var)\s|^(?:export\s+)?const\s+\w+\s*=\s*(?:new\s+(?:Map|Set|WeakMap|WeakSet)\b|\[\s*\]|\{)/m;

test('a module with module-level state is bundled into one script module only', async () => {
  const bundledIn = new Map();
  for (const [name, entry] of SCRIPT_MODULES) {
    const { metafile } = await build({ ...bundleOptions(name, entry, '/nonexistent'), write: false, metafile: true });
    for (const input of Object.keys(metafile.inputs)) {
      if (!input.startsWith('client/')) continue;
      bundledIn.set(input, [...(bundledIn.get(input) ?? []), name]);
    }
  }
  assert.ok(bundledIn.get('client/ui/app/frame/esc.js')?.length > 1, 'stateless helpers are shared, so the check has cases');
  const twice = [...bundledIn].filter(([file, names]) => names.length > 1 && STATE.test(readFileSync(join(root, file), 'utf8')));
  assert.deepEqual(twice.map(([file, names]) => `${file}: ${names.join(', ')}`), []);
  // the pattern sees the state it is meant to see
  for (const held of ['let open = null;', 'const handlers = new Map();', 'export const UPD = { found: null };', 'const list = [];']) assert.match(held, STATE);
  for (const free of ['const WIDTH = 280;', 'const T = Object.freeze({ a: 1 });', 'export const esc = (v) => v;', 'export function f() {}']) assert.doesNotMatch(free, STATE);
});

test('every style file is joined into a sheet the page loads, once', () => {
  const sheets = styleSheets();
  assert.deepEqual([...sheets.keys()], ['style.css', 'extra.css']);
  const order = readFileSync(join(root, 'client/assets/style/order.txt'), 'utf8').split('\n').filter((l) => l.endsWith('.css') && !l.startsWith('>'));
  const files = readdirSync(join(root, 'client/assets/style')).filter((f) => f.endsWith('.css'));
  assert.deepEqual([...order].sort(), files.sort());
  const index = readFileSync(join(root, 'client/assets/index.html'), 'utf8');
  for (const name of sheets.keys()) assert.match(index, new RegExp(`href="/${name}"`));
});
