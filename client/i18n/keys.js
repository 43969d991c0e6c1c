// Finds every English key the client hands to the translation functions, so
// the language tables can be checked against what the code really says.
//
// Keys are the literal arguments of T and both texts of Tn. A key that reaches
// them through a variable is found where it is written: a `/* i18n */` comment
// before a literal (string, array or object) makes each of its strings a key
// (an object's values, not its property names). A call whose key is not a
// literal must name a marked constant (`T(MONTHS[m])`), take the item of a
// marked array's map (`DAY_NAMES.map((d) => T(d))`), or carry an `i18n:`
// comment on its line or the line above saying where its keys are marked.
// TS, TD and trMsg take words from the data, marked where the client lists
// them (the server's sentences are their own list).

import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { parse } from 'acorn';

const DATA_WORDS = new Set(['TS', 'TD', 'trMsg']);
const TRANSLATORS = new Set(['T', 'Tn', ...DATA_WORDS]);
const ITERATORS = new Set(['map', 'flatMap', 'forEach']);
const MARK = /^\s*i18n\s*$/;
const ACKNOWLEDGED = /\bi18n:/;

const calleeName = (callee) => {
  if (callee.type === 'Identifier') return callee.name;
  if (callee.type === 'MemberExpression' && !callee.computed) return callee.property.name;
  return null;
};

const literalText = (node) => {
  if (node?.type === 'Literal' && typeof node.value === 'string') return node.value;
  if (node?.type === 'TemplateLiteral' && node.expressions.length === 0) return node.quasis[0].value.cooked;
  return null;
};

const isNode = (x) => x !== null && typeof x === 'object' && typeof x.type === 'string';

// The nodes directly below a node, with the field each sits in.
const children = (node) =>
  Object.entries(node).flatMap(([field, v]) => (Array.isArray(v) ? v : [v]).filter(isNode).map((c) => [field, c]));

// The string literals inside a node, leaving out an object's property names.
function stringsIn(node, out = []) {
  const text = literalText(node);
  if (text !== null) out.push(text);
  else for (const [field, c] of children(node)) if (!(node.type === 'Property' && field === 'key')) stringsIn(c, out);
  return out;
}

// The identifiers an expression reads (a member's object, not its property name).
function namesIn(node, out = []) {
  if (node.type === 'Identifier') out.push(node.name);
  else for (const [field, c] of children(node)) if (!(node.type === 'MemberExpression' && field === 'property' && !node.computed)) namesIn(c, out);
  return out;
}

// Visits every node with the names of the functions and constants it sits in.
function walk(node, visit, inside = []) {
  visit(node, inside);
  const within = node.id?.name ? [...inside, node.id.name] : inside;
  for (const [, c] of children(node)) walk(c, visit, within);
}

const lineOf = (source, pos) => source.slice(0, pos).split('\n').length;

// The keys of one module's source: `keys` maps each key to where it is
// written; `plurals` holds the plural texts of Tn; `unmarked` lists calls
// whose key is a variable nobody accounted for.
export function keysOfSource(source, file = 'source') {
  const comments = [];
  const ast = parse(source, { ecmaVersion: 'latest', sourceType: 'module', onComment: comments });
  const keys = new Map();
  const add = (key, pos) => {
    if (!key) return;
    const at = `${file}:${lineOf(source, pos)}`;
    keys.set(key, [...(keys.get(key) ?? []), at]);
  };
  const markAt = new Set(
    comments.filter((c) => c.type === 'Block' && MARK.test(c.value)).map((c) => c.end + /^\s*/.exec(source.slice(c.end))[0].length),
  );
  const acknowledged = new Set(comments.filter((c) => ACKNOWLEDGED.test(c.value)).map((c) => lineOf(source, c.start)));

  // Marked literals, the constants holding them and the items of their maps.
  const markedNames = new Set();
  const seen = new Set();
  walk(ast, (node) => {
    if (markAt.has(node.start) && !seen.has(node.start)) {
      seen.add(node.start);
      for (const key of stringsIn(node)) add(key, node.start);
    }
    if (node.type === 'VariableDeclarator' && node.init && markAt.has(node.init.start)) markedNames.add(node.id.name);
  });
  walk(ast, (node) => {
    const { callee } = node;
    if (node.type !== 'CallExpression' || callee.type !== 'MemberExpression' || !ITERATORS.has(callee.property.name)) return;
    const param = node.arguments[0]?.params?.[0];
    if (callee.object.type === 'Identifier' && markedNames.has(callee.object.name) && param?.type === 'Identifier') {
      markedNames.add(param.name);
    }
  });

  const plurals = new Set();
  const unmarked = [];
  walk(ast, (node, inside) => {
    if (node.type !== 'CallExpression') return;
    const fn = calleeName(node.callee);
    // the translation functions themselves pass their caller's key along
    if (!TRANSLATORS.has(fn) || inside.some((name) => TRANSLATORS.has(name))) return;
    const args = fn === 'Tn' ? node.arguments.slice(1, 3) : node.arguments.slice(0, 1);
    for (const [i, arg] of args.entries()) {
      const text = literalText(arg);
      if (text !== null) {
        add(text, arg.start);
        if (fn === 'Tn' && i === 1) plurals.add(text);
      } else if (!DATA_WORDS.has(fn) && !namesIn(arg).some((n) => markedNames.has(n))) {
        const line = lineOf(source, node.start);
        if (!acknowledged.has(line) && !acknowledged.has(line - 1)) unmarked.push(`${file}:${line}`);
      }
    }
  });
  return { keys, plurals, unmarked };
}

function jsFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return e.name === 'tests' ? [] : jsFiles(path);
    return e.name.endsWith('.js') && !e.name.endsWith('.test.js') ? [path] : [];
  });
}

// Every key of the client's modules under `root` (tests left out).
export function clientKeys(root) {
  const keys = new Map();
  const plurals = new Set();
  const unmarked = [];
  for (const path of jsFiles(root)) {
    const found = keysOfSource(readFileSync(path, 'utf8'), relative(root, path));
    for (const [key, at] of found.keys) keys.set(key, [...(keys.get(key) ?? []), ...at]);
    found.plurals.forEach((p) => plurals.add(p));
    unmarked.push(...found.unmarked);
  }
  return { keys, plurals, unmarked };
}

// The words of the page skeleton that translation reaches: its text and the
// attributes placeholder, title, aria-label and alt, normalised as the page
// normalises them, scripts and styles left out.
export function pageWords(html) {
  const body = html.replace(/<(script|style)\b[\s\S]*?<\/\1>/gi, '').replace(/<!--[\s\S]*?-->/g, '');
  const words = new Set();
  const norm = (s) => s.replace(/\s+/g, ' ').trim();
  const inBody = /<body\b[^>]*>([\s\S]*)<\/body>/i.exec(body)?.[1] ?? '';
  for (const m of inBody.matchAll(/>([^<]+)</g)) if (norm(m[1])) words.add(norm(m[1]));
  for (const m of inBody.matchAll(/\s(?:placeholder|title|aria-label|alt)="([^"]*)"/g)) if (norm(m[1])) words.add(norm(m[1]));
  return words;
}

const HOLE = /\{(\w+)\}/g;

// The hole names of a text, sorted, as one string to compare.
export const holesOf = (text) => [...new Set([...text.matchAll(HOLE)].map((m) => m[1]))].sort().join(',');
