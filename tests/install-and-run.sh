#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game headless from another
# folder; then checks that missing levels stop it with a message and that LR_ASSETS_DIR still works.
# Usage: install-and-run.sh BUILD_DIR
set -uo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
unset LR_ASSETS_DIR
fail() { echo "install-and-run: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }
game="$tmp/prefix/bin/legion-rush"
[ -x "$game" ] || fail "no executable at bin/legion-rush"
[ -f "$tmp/prefix/share/legion-rush/levels/level0.json" ] || fail "no levels under share/legion-rush"
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  cmp -s "$tmp/prefix/share/legion-rush/fonts/$font" "/usr/share/fonts/truetype/dejavu/$font" ||
    fail "no fallback copy of $font in share/legion-rush/fonts"
done
zcat "$tmp/prefix/share/man/man6/legion-rush.6.gz" 2>/dev/null | grep -q '^\.TH LEGION' || fail "no manual page legion-rush(6)"
desktop="$tmp/prefix/share/applications/org.legionrush.LegionRush.desktop"
metainfo="$tmp/prefix/share/metainfo/org.legionrush.LegionRush.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no AppStream metainfo"
for size in 16 32 48 64 128 256; do
  icon="$tmp/prefix/share/icons/hicolor/${size}x${size}/apps/org.legionrush.LegionRush.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the ${size}x${size} icon is not a PNG"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 || { cat "$tmp/appstream.log"; fail "appstreamcli rejects the metainfo"; }
fi

# Played from an unrelated folder, with the build tree out of sight.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$game" --headless --frames 30 --data-dir "$tmp/data" --state-out "$tmp/state.json" 2>"$tmp/run.log" ||
  { cat "$tmp/run.log"; fail "the installed game did not run"; }
grep -q '"template": "Levels/level0"' "$tmp/state.json" || { cat "$tmp/state.json"; fail "the installed game did not load level 0"; }
grep -q '"children": 0' "$tmp/state.json" && fail "the installed game loaded an empty level"

# Without its levels it must stop with a clear message, not play an empty level.
mv "$tmp/prefix/share/legion-rush" "$tmp/moved-data"
"$game" --headless --frames 5 --data-dir "$tmp/data" 2>"$tmp/missing.log" && fail "the game ran without its levels"
grep -q "levels" "$tmp/missing.log" || { cat "$tmp/missing.log"; fail "no message about the missing levels"; }

# The development override finds them wherever they are.
LR_ASSETS_DIR="$tmp/moved-data" "$game" --headless --frames 5 --data-dir "$tmp/data" 2>"$tmp/override.log" ||
  { cat "$tmp/override.log"; fail "LR_ASSETS_DIR was not followed"; }
echo "install-and-run: installed, ran from $tmp/elsewhere, refused to run without levels"
