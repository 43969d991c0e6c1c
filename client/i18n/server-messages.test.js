// Every sentence the server can refuse with is one the client can translate:
// read from the server's sources, each must be a sentence of the list, or one
// of its sentences with the holes filled in.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { SERVER_MESSAGES } from './data.js';

const SERVER_SRC = fileURLToPath(new URL('../../server/src/', import.meta.url));

function sources(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return sources(path);
    return /\.(cc|h)$/.test(e.name) ? [{ path: relative(SERVER_SRC, path), text: readFileSync(path, 'utf8') }] : [];
  });
}
const FILES = sources(SERVER_SRC);

// C++ string literals, adjacent ones joined: `"a" "b"` is "ab".
const LITERAL = /"((?:[^"\\\n]|\\.)*)"/g;
const unescape = (body) => body.replace(/\\(.)/g, (_, c) => ({ n: '\n', t: '\t' })[c] ?? c);
const literalText = (source) => [...source.matchAll(LITERAL)].map((m) => unescape(m[1])).join('');
const isOnlyLiterals = (source) => source.replace(LITERAL, '').trim() === '';

// A listed sentence with holes matches text holding any values in them.
const escapeRegExp = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const PATTERNS = SERVER_MESSAGES.filter((s) => s.includes('{')).map(
  (s) => new RegExp(`^${s.split(/\{\w+\}/).map(escapeRegExp).join('[\\s\\S]+?')}$`),
);
const LISTED = new Set(SERVER_MESSAGES);
const translatable = (text) => LISTED.has(text) || PATTERNS.some((re) => re.test(text));

// The constants of every messages.h: name → sentence.
function messageConstants() {
  const found = [];
  for (const f of FILES.filter((f) => f.path.endsWith('messages.h'))) {
    for (const m of f.text.matchAll(/constexpr const char\* (k\w+) =\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+);/g)) {
      found.push({ where: `${f.path} ${m[1]}`, text: literalText(m[2]) });
    }
  }
  return found;
}

// The argument text from `start` to the bracket that closes the one opened just before it.
function argumentAt(text, start) {
  let depth = 0;
  for (let i = start; i < text.length; i += 1) {
    const c = text[i];
    if (c === '"') {
      i += 1;
      while (text[i] !== '"') i += text[i] === '\\' ? 2 : 1;
    } else if ('([{'.includes(c)) depth += 1;
    else if (')]}'.includes(c)) {
      if (depth === 0) return text.slice(start, i);
      depth -= 1;
    } else if (c === ',' && depth === 0) return text.slice(start, i);
  }
  return text.slice(start);
}

// Where a refusal's sentence is given, and how to find the start of that argument.
const SITES = [
  /HttpError\(\s*[^,()]+,\s*/g, // HttpError(status, sentence)
  /Refusal::\w+\(\s*/g, // Refusal::invalid(sentence), ...
  /write_refusal\(\s*[^,()]+,\s*[^,()]+,\s*/g, // write_refusal(res, status, sentence)
  /BodyRefusal\{\s*[^,{}]+,\s*/g, // BodyRefusal{status, sentence}
  /\breject\(\s*[^,()]+,\s*/g, // body.reject(field, sentence)
  /\{\{"(?:body|query)",\s*[^{}]+\},\s*/g, // a field error {{"body", field}, sentence}
  /\bfault = /g, // a pushed change's fault
];

// Sentences written where a refusal is made, not taken from a messages.h: each
// as text, with `{}` for the parts the code puts in.
function sentencesAtSites() {
  const found = [];
  for (const f of FILES.filter((f) => !f.path.endsWith('messages.h'))) {
    for (const site of SITES) {
      for (const m of f.text.matchAll(site)) {
        const arg = argumentAt(f.text, m.index + m[0].length).trim();
        const where = `${f.path}:${f.text.slice(0, m.index).split('\n').length}`;
        // Only a sentence written out here; a constant is checked where it is defined.
        const parts = arg.split(/\s*\+\s*/);
        if (arg.startsWith('{') || !parts.some((p) => p.startsWith('"'))) continue;
        found.push({ where, text: parts.map((p) => (isOnlyLiterals(p) ? literalText(p) : '{}')).join('') });
      }
    }
  }
  return found;
}

test('every sentence of the server\'s messages.h files is in the list the client translates', () => {
  const constants = messageConstants();
  assert.ok(constants.length > 100, `read ${constants.length} sentences`);
  assert.deepEqual(constants.filter((c) => !translatable(c.text)), []);
});

test('every sentence written where the server refuses is in the list, holes and all', () => {
  const found = sentencesAtSites();
  assert.ok(found.length > 0, 'the refusals written out in place were found');
  const shape = (s) => s.replace(/\{\w*\}/g, '{}');
  const shapes = new Set(SERVER_MESSAGES.map(shape));
  const untranslatable = found.filter((s) => (s.text.includes('{}') ? !shapes.has(s.text) : !translatable(s.text)));
  assert.deepEqual(untranslatable, []);
});

test('the sentence finder sees a refusal written in place, and a constant with holes filled', () => {
  const composed = 'x(Refusal::invalid("no such " + what + " here"));';
  const m = [...composed.matchAll(SITES[1])][0];
  assert.equal(argumentAt(composed, m.index + m[0].length), '"no such " + what + " here"');
  assert.ok(translatable('role must be one of admin, worker'), 'a list in a hole');
  assert.ok(!translatable('role must be one of'), 'a hole is never empty');
});
