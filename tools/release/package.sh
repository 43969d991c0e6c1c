#!/usr/bin/env bash
# Makes one signed desktop package and its update feed.
#
#   package.sh --tree DIR --version V --platform TARGET-ARCH --key SECRET_KEY \
#              --updates DIR --origin URL [--notes TEXT]
#
# DIR is an installed tree (bin/rezevo, share/...). The package is a gzip-compressed ustar
# archive with everything under "orvella-rezevo/" plus the marker file "rezevo-package"
# (version and platform), written to the updates folder as
# orvella-rezevo-V-TARGET-ARCH.tar.gz with its minisign signature beside it (.minisig). The
# signature's trusted comment names the version, platform and file, so the program can tell an
# old package posing as a new one. Last, the feed TARGET-ARCH.json is replaced in one rename.
# minisign asks for the secret key's password when it has one.
set -euo pipefail

notes=""
while [ $# -gt 0 ]; do
  case "$1" in
    --tree) tree=$2 ;;
    --version) version=$2 ;;
    --platform) platform=$2 ;;
    --key) key=$2 ;;
    --updates) updates=$2 ;;
    --origin) origin=${2%/} ;;
    --notes) notes=$2 ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
for v in tree version platform key updates origin; do
  [ -n "${!v:-}" ] || { echo "package.sh: --$v is required" >&2; exit 2; }
done
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+(-[0-9A-Za-z.-]+)?$ ]] \
  || { echo "package.sh: $version is not a version" >&2; exit 2; }
[ -x "$tree/bin/rezevo" ] || { echo "package.sh: $tree/bin/rezevo is missing" >&2; exit 1; }

name="orvella-rezevo-$version-$platform.tar.gz"
mkdir -p "$updates"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -a "$tree" "$stage/orvella-rezevo"
printf 'version=%s\nplatform=%s\n' "$version" "$platform" >"$stage/orvella-rezevo/rezevo-package"
tar --format=ustar --owner=0 --group=0 --numeric-owner --sort=name -C "$stage" \
  -czf "$stage/$name" orvella-rezevo
minisign -S -s "$key" -m "$stage/$name" -x "$stage/$name.minisig" \
  -t "$(printf 'version:%s\tplatform:%s\tfile:%s' "$version" "$platform" "$name")" >&2
mv "$stage/$name" "$stage/$name.minisig" "$updates/"

node - "$updates" "$platform" "$version" "$origin/updates/$name" "$updates/$name.minisig" \
  "$notes" <<'JS'
const fs = require('node:fs');
const path = require('node:path');
const [updates, platform, version, url, sigFile, notes] = process.argv.slice(2);
const signature = fs.readFileSync(sigFile, 'utf8');
const feed = {
  version,
  notes: notes || undefined,
  pub_date: new Date().toISOString().replace(/\.\d+Z$/, 'Z'),
  url,
  signature,
  platforms: { [platform]: { url, signature } },
};
const file = path.join(updates, `${platform}.json`);
fs.writeFileSync(`${file}.new`, `${JSON.stringify(feed, null, 2)}\n`);
fs.renameSync(`${file}.new`, file);
JS
echo "$updates/$name"
