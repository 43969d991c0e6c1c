// Bundles the client's ES module sources into the page's classic script
// modules and lays out the assets next to them.
//
//   node tools/client/build.mjs --out DIR --server ORIGIN   desktop build (fixed server)
//   node tools/client/build.mjs --out DIR --hosted          hosted build (the page's own origin)
import { build } from 'esbuild';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { cleanServer } from '../../client/data/bl/server.js';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// Script module name -> entry source. Each entry publishes its one global
// object; the page loads them in this order after `config`, except `theme`,
// which the page's head loads first so that no paint shows the default colours.
export const SCRIPT_MODULES = [
  ['theme', 'client/ui/admin/theme/early.js'],
  ['i18n-data', 'client/i18n/data.js'],
  ['i18n', 'client/i18n/index.js'],
  ['duerules', 'client/data/duerules/index.js'],
  ['bldata', 'client/data/bl/index.js'],
  ['forms', 'client/ui/forms/index.js'],
  ['admin', 'client/ui/admin/index.js'],
  ['app', 'client/ui/app/index.js'],
  ['sw', 'client/data/sw/index.js'],
];

// The desktop build talks to one compiled-in origin; the hosted build to the
// page's own. An origin the client would refuse fails the build, not the user.
export function configSource({ server, hosted }) {
  const origin = hosted ? null : cleanServer(server);
  if (!hosted && !origin) throw new Error(`--server ${server}: not an https origin (or http to this machine)`);
  const config = hosted ? {} : { server: origin, askServer: false };
  return `// Per-build client configuration.\nglobalThis.BL_CONFIG = ${JSON.stringify(config)};\n`;
}

const STYLE_DIR = 'client/assets/style';

// The style sheets the page loads, each joined from its screens' files as
// client/assets/style/order.txt lists them: NAME -> text.
export function styleSheets() {
  const dir = join(root, STYLE_DIR);
  const sheets = new Map();
  let current = null;
  for (const line of readFileSync(join(dir, 'order.txt'), 'utf8').split('\n').map((l) => l.trim())) {
    if (!line || line.startsWith('#')) continue;
    if (line.startsWith('>')) {
      current = line.slice(1).trim();
      sheets.set(current, '');
    } else {
      if (current === null) throw new Error(`style/order.txt: ${line} comes before any '> NAME'`);
      sheets.set(current, sheets.get(current) + readFileSync(join(dir, line), 'utf8'));
    }
  }
  return sheets;
}

// How one script module is bundled (the structure tests bundle the same way).
export function bundleOptions(name, entry, out) {
  const source = join(root, entry);
  if (!existsSync(source)) throw new Error(`client module ${name}: ${entry} is missing`);
  return {
    entryPoints: [source],
    outfile: join(out, `${name}.js`),
    bundle: true,
    format: 'iife',
    target: 'es2020',
    charset: 'utf8',
    legalComments: 'none',
    logLevel: 'warning',
  };
}

async function main() {
  const { values } = parseArgs({
    options: {
      out: { type: 'string' },
      server: { type: 'string', default: 'http://127.0.0.1:8480' },
      hosted: { type: 'boolean', default: false },
    },
  });
  if (!values.out) throw new Error('--out DIR is required');
  const out = values.out;
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });

  const styleDir = join(root, STYLE_DIR);
  cpSync(join(root, 'client/assets'), out, { recursive: true, filter: (src) => src !== styleDir && !src.startsWith(styleDir + sep) });
  for (const [name, text] of styleSheets()) writeFileSync(join(out, name), text);
  writeFileSync(join(out, 'config.js'), configSource(values));
  for (const [name, entry] of SCRIPT_MODULES) await build(bundleOptions(name, entry, out));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(`client build failed: ${err.message}`);
    process.exit(1);
  });
}
