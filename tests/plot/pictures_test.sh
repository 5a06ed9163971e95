#!/usr/bin/env bash
# pictures_test.sh SOURCEDIR BUILDDIR: scripts/pictures.sh draws the README's pictures in docs/
# again, into a scratch directory, each of the size of the one in docs/ and drawn (not blank).
# Skipped (77) where this build tree has no module: its pictures need phi and psi from the masks.
set -euo pipefail
src=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "pictures test: $*" >&2; exit 1; }
[ -f "$build/python/multiwavelet/__init__.py" ] || { echo "pictures test: no module built in $build" >&2; exit 77; }
"$src/scripts/pictures.sh" --quick "$build" "$tmp" >"$tmp/list" || fail "scripts/pictures.sh failed"
for shown in $(grep -o 'docs/[a-z0-9_]*\.png' "$src/README.md" | sort -u | sed "s#^#$src/#") "$src/docs/hermite_phi_psi.png"; do
  p=$(basename "$shown")
  [ -f "$tmp/$p" ] || fail "docs/$p is not drawn by scripts/pictures.sh"
  size=$( { /usr/bin/python3 "$src/examples/check_pictures" 1x1 "$shown" || true; } | grep -o "[0-9][0-9]*x[0-9][0-9]*" | head -1)
  /usr/bin/python3 "$src/examples/check_pictures" --not-blank "$size" "$tmp/$p" >/dev/null \
    || fail "$p drawn again: $(/usr/bin/python3 "$src/examples/check_pictures" --not-blank "$size" "$tmp/$p")"
done
echo "scripts/pictures.sh draws every picture of docs/ again"
