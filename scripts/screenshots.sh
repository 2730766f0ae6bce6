#!/usr/bin/env bash
# Makes the pictures in docs/ from the real program: the main window while writing, focus
# mode, the settings panel, and the help page the program ships. The program runs under Xvfb from a
# scratch copy (a first run, so the pictures show the default look), driven with xdotool.
# Usage: scripts/screenshots.sh [build folder]   (default: a Release build in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh --screenshots
build=${1:-build-release}
if [ -z "${1:-}" ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENLARK_TESTS=OFF -DPENLARK_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target penlark

scratch=$(mktemp -d /tmp/penlark-shots.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/app" "$scratch/home"
cp "$build/src/penlark" "$scratch/app/"
cp -r "$build/src/help" "$scratch/app/"

cat >"$scratch/drive.sh" <<'INNER'
set -euo pipefail
scratch=$1 docs=$2
cd "$scratch/app"
./penlark >"$scratch/program.log" 2>&1 &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
wid=
for _ in $(seq 1 120); do
  wid=$(xdotool search --name Penlark5 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.5
done
[ -n "$wid" ] || { cat "$scratch/program.log"; exit 1; }
xdotool windowmove "$wid" 0 0
sleep 2
click() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.8; }
# Slowly: xdotool remaps a spare key for each Chinese character, and a quick run of them
# is sometimes read with the previous character's mapping.
write() { xdotool type --delay 150 "$1"; sleep 0.5; }
shot() { import -window "$wid" "$docs/$1.png"; }

# A writing session: the title, the start button, a few lines of text.
click 300 24
write '第一章 雨夜'
click 630 24
write '窗外的雨下了一整夜。'
xdotool key Return
write '她把灯调暗，翻开那本旧日记，第一页只写着一行字：'
xdotool key Return
write '“等春天来了，我们就出发。”'
sleep 1
shot main-window

# Focus mode: the editor alone, full screen, its lines spaced; Escape returns.
xdotool key F11
sleep 1.5
import -window root -resize 50% -depth 8 -strip "$docs/focus-mode.png"
xdotool key Escape
sleep 1

# The settings panel: the picture beside the toolbar.
click 824 24
sleep 1
shot settings-panel
INNER
display=(-a)
[ -n "${PENLARK_XVFB_DISPLAY:-}" ] && display=(-n "$PENLARK_XVFB_DISPLAY")
xvfb-run "${display[@]}" -s '-screen 0 1920x1080x24' bash "$scratch/drive.sh" "$scratch" "$root/docs"

# The help page as a browser shows it.
wkhtmltoimage --quiet --width 1000 "$scratch/app/help/index.html" "$scratch/help.png"
convert "$scratch/help.png" -strip "$root/docs/help-page.png"
echo "Pictures written: docs/main-window.png docs/focus-mode.png docs/settings-panel.png docs/help-page.png"
