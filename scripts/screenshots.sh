#!/usr/bin/env bash
# Makes the pictures in docs/ from the real program: the main window while writing (also its
# first start on a small screen and at scale 2, under a window manager), focus mode, the
# settings panel, the writing record (over a year of writing seeded into its database), and
# the help page the program ships. The program runs under Xvfb from a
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

# A year of writing, the same pattern every time, a daily goal of 1000 all along: the record
# as the copy beside its program keeps it.
python3 - "$scratch/app/writing-record.sqlite" <<'SEED'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript(
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE days(day TEXT PRIMARY KEY, characters INTEGER NOT NULL DEFAULT 0,"
    " seconds INTEGER NOT NULL DEFAULT 0, sessions_begun INTEGER NOT NULL DEFAULT 0,"
    " sessions_saved INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE documents(id INTEGER PRIMARY KEY, day TEXT NOT NULL, title BLOB NOT NULL, bytes INTEGER NOT NULL);"
    "CREATE TABLE goals(since TEXT PRIMARY KEY, goal INTEGER NOT NULL);"
    "PRAGMA user_version=2;")
today = datetime.date.today()
state = 7
for back in range(1, 381):
    state = (state * 1103515245 + 12345) % 2**32
    roll = (state >> 16) % 100
    if roll >= 28:
        day = (today - datetime.timedelta(days=back)).isoformat()
        db.execute("INSERT INTO days VALUES(?, ?, ?, 1, 1)", (day, 40 + roll * roll // 4, 600 + roll * 60))
db.execute("INSERT INTO goals VALUES(?, 1000)", ((today - datetime.timedelta(days=380)).isoformat(),))
db.commit()
SEED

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

# The writing record: F9 from the editor shows its page in the same panel, centred in the
# 1119 x 838 window of a first run.
click 824 24
xdotool key F9
sleep 1.5
import -window "$wid" -crop 592x368+263+235 +repage "$docs/record-page.png"
INNER
display=(-a)
[ -n "${PENLARK_XVFB_DISPLAY:-}" ] && display=(-n "$PENLARK_XVFB_DISPLAY")
xvfb-run "${display[@]}" -s '-screen 0 1920x1080x24' bash "$scratch/drive.sh" "$scratch" "$root/docs"

# The main window's first start on a small screen and at scale 2, under a window manager
# (openbox): the whole window, frame and status bar included, on the screen. Each from a
# first run of its own.
cat >"$scratch/drive-fit.sh" <<'INNER'
set -euo pipefail
scratch=$1 out=$2 scale=$3
rm -rf "$scratch/fit" && mkdir -p "$scratch/fit" && cp "$scratch/app/penlark" "$scratch/fit/"
cd "$scratch/fit"
HOME="$scratch/home" openbox --sm-disable >/dev/null 2>&1 &
manager=$!
sleep 1
QT_SCALE_FACTOR=$scale ./penlark >"$scratch/program.log" 2>&1 &
program=$!
trap 'kill $program $manager 2>/dev/null || true' EXIT
wid=
for _ in $(seq 1 120); do
  wid=$(xdotool search --name Penlark5 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.5
done
[ -n "$wid" ] || { cat "$scratch/program.log"; exit 1; }
sleep 3
at() { echo $(($1 * scale)) $(($2 * scale)); }
xdotool mousemove --window "$wid" $(at 300 24); sleep 0.3; xdotool click 1; sleep 0.5
xdotool type --delay 300 '第一章 雨夜'; sleep 0.5
xdotool key Return; sleep 1
xdotool type --delay 300 '窗外的雨下了一整夜。'; sleep 1
import -window root -depth 8 -strip "$out"
INNER
while read -r screen scale name; do
  xvfb-run "${display[@]}" -s "-screen 0 ${screen}x24" bash "$scratch/drive-fit.sh" "$scratch" "$root/docs/$name.png" "$scale" </dev/null
done <<'SCREENS'
1366x768 1 main-window-1366x768
1920x1080 2 main-window-scale2
SCREENS
if [ -f "$root/docs/main-window-scale2.png" ]; then
  mogrify -resize 50% "$root/docs/main-window-scale2.png"
fi

# The help page as a browser shows it.
wkhtmltoimage --quiet --width 1000 "$scratch/app/help/index.html" "$scratch/help.png"
convert "$scratch/help.png" -strip "$root/docs/help-page.png"
echo "Pictures written: docs/main-window.png docs/focus-mode.png docs/settings-panel.png docs/record-page.png" \
  "docs/help-page.png docs/main-window-1366x768.png docs/main-window-scale2.png"
