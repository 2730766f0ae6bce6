#!/usr/bin/env bash
# Checks the Debian package made from a build folder: its desktop entry and AppStream file are
# valid, it unpacks into a scratch root, and the program installed there starts under Xvfb,
# keeping its settings in the user's folders and nothing in the home folder or beside itself.
# Usage: check-package.sh <build folder>   (PENLARK_XVFB_DISPLAY picks the display number)
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh <build folder>}" && pwd)
app_id=io.github.penlark.Penlark
scratch=$(mktemp -d /tmp/penlark-package.XXXXXX)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/deb/*.deb)
echo "package check: $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "dependencies were not computed: $(dpkg-deb -f "$deb" Depends)"

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/penlark usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg usr/share/icons/hicolor/48x48/apps/$app_id.png \
            usr/share/icons/hicolor/256x256/apps/$app_id.png usr/share/penlark/help/index.html usr/share/penlark/help/web.html \
            usr/share/doc/penlark/copyright; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

# Start the installed program as from the menu: working directory the (scratch) home folder.
home=$scratch/home
mkdir -p "$home"
cat >"$scratch/start.sh" <<INNER
set -u
cd "$home"
"$root/usr/bin/penlark" >"$scratch/program.log" 2>&1 &
echo \$! >"$scratch/program.pid"
for _ in \$(seq 1 120); do
  xdotool search --name Penlark5 >/dev/null 2>&1 && exit 0
  sleep 0.5
done
exit 1
INNER
display=(-a)
[ -n "${PENLARK_XVFB_DISPLAY:-}" ] && display=(-n "$PENLARK_XVFB_DISPLAY")
started=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$home" ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run "${display[@]}" -s '-screen 0 1280x1024x24' bash -c "bash '$scratch/start.sh' && sleep 2 && test -f '$home/.config/penlark/setting.ini'; s=\$?; kill \$(cat '$scratch/program.pid') 2>/dev/null; exit \$s" \
  && started=1
[ "$started" = 1 ] || { cat "$scratch/program.log" 2>/dev/null; fail "the installed program did not start, or wrote no settings"; }
stray=$(ls "$home")
[ -z "$stray" ] || fail "written into the top of the home folder: $stray"
[ "$(ls "$root/usr/bin")" = penlark ] || fail "the program wrote beside itself: $(ls "$root/usr/bin")"
[ -d "$home/.local/share/penlark" ] || fail "no data folder in ~/.local/share/penlark"
echo "package check: passed"
