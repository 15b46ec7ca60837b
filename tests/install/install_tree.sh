#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, moves the installed tree somewhere else so
# that nothing of the build folder or the checkout is within reach, and plays level 1 with
# its shipped solution from a third folder. Then checks the desktop files the way a
# distribution would: layout, validators, icon sizes, and a man page that knows every flag.
#
#   install_tree.sh BUILD_DIR CMAKE VERSION APP_ID ICON_SIZES...
set -euo pipefail

build=$1 cmake=$2 version=$3 app_id=$4
shift 4
sizes=("$@")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "install_tree: $*" >&2
  exit 1
}

DESTDIR="$tmp/stage" "$cmake" --install "$build" --prefix /usr >"$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }
# The same tree at another place: the binary may only find what it carries with it.
mkdir -p "$tmp/elsewhere" "$tmp/cwd"
cp -a "$tmp/stage/usr" "$tmp/elsewhere/usr"
rm -rf "$tmp/stage"
root="$tmp/elsewhere/usr"
wick="$root/bin/wick"

for f in bin/wick share/wick/levels/level_01.json \
  share/wick/solutions/level_01.json share/wick/lang/en.json \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  share/man/man6/wick.6 share/wick/screenshots/level_01.png; do
  [ -f "$root/$f" ] || fail "missing $f in the installed tree"
done
[ -x "$wick" ] || fail "bin/wick is not executable"
for s in "${sizes[@]}"; do
  png="$root/share/icons/hicolor/${s}x${s}/apps/wick.png"
  [ -f "$png" ] || fail "missing icon ${s}x${s}"
  file "$png" | grep -q "PNG image data, $s x $s," || fail "icon ${s}x${s} is $(file -b "$png")"
done

run() {
  (cd "$tmp/cwd" && env -u WICK_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@")
}

# Level 1 with its solution clears from the moved tree.
out=$(run "$wick" --headless --level 1 --script "$root/share/wick/solutions/level_01.json" \
  --summary --save-dir "$tmp/save" 2>"$tmp/stderr") || { cat "$tmp/stderr"; fail "level 1 run failed"; }
echo "$out"
grep -q '"GameCleared":true' <<<"$out" || fail "level 1 did not clear from the installed tree"

# The version comes from the one place in CMake.
v=$(run "$wick" --version)
[ "$v" = "wick $version" ] || fail "--version printed '$v', expected 'wick $version'"

# Validators a distribution runs on these files (offline: the homepage is not fetched).
desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"

# Every flag of --help is in the man page, and the man page renders without warnings.
man_text=$(LC_ALL=C MANWIDTH=200 man --warnings -l "$root/share/man/man6/wick.6" 2>"$tmp/man.err")
[ -s "$tmp/man.err" ] && { cat "$tmp/man.err"; fail "the man page has warnings"; }
for flag in $(run "$wick" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$flag" <<<"$man_text" || fail "the man page does not describe $flag"
done

# The order of the lookup: the tree beside the binary comes before WICK_ASSETS (an empty
# folder there changes nothing), and WICK_ASSETS serves when the tree has no data.
mkdir -p "$tmp/empty-assets"
out=$(run env WICK_ASSETS="$tmp/empty-assets" "$wick" --headless --level 1 --summary \
  --script "$root/share/wick/solutions/level_01.json" --save-dir "$tmp/save3" 2>/dev/null) ||
  fail "the installed tree with WICK_ASSETS set elsewhere failed"
grep -q '"GameCleared":true' <<<"$out" || fail "WICK_ASSETS overrode the installed tree"
mv "$root/share/wick" "$tmp/data"
out=$(run env WICK_ASSETS="$tmp/data" "$wick" --headless --level 1 --summary \
  --script "$tmp/data/solutions/level_01.json" --save-dir "$tmp/save4" 2>/dev/null) ||
  fail "a tree without data but WICK_ASSETS set failed"
grep -q '"GameCleared":true' <<<"$out" || fail "WICK_ASSETS was not used when the tree has no data"

# Without its data folder (and without WICK_ASSETS) the binary says so in one line, exit 2.
set +e
run "$wick" --headless --level 1 --frames 1 --save-dir "$tmp/save2" >"$tmp/out2" 2>"$tmp/err2"
code=$?
set -e
[ "$code" -eq 2 ] || { cat "$tmp/err2"; fail "missing data folder: exit $code, expected 2"; }
[ "$(wc -l <"$tmp/err2")" -eq 1 ] || { cat "$tmp/err2"; fail "missing data folder: expected one line"; }
grep -q "share/wick" "$tmp/err2" || fail "the missing-data message does not name where it looked"
[ ! -e "$tmp/save2/save.db" ] || fail "a run without data wrote a save"
echo "install_tree: ok"
