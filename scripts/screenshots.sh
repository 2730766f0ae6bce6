#!/usr/bin/env bash
# Makes the pictures in docs/ from the real program: the main window while writing (also its
# first start on a small screen and at scale 2, under a window manager), focus mode, the
# settings panel, the writing record (over a year of writing seeded into its database), the
# versions of a chapter, the chapter list, the recovery offer after a crash, and the help page
# the program ships. The program runs under Xvfb from a scratch copy (a first run, so the
# pictures show the default look), driven with xdotool.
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
# A chapter written earlier, for the versions window.
printf '第三章 归途\r\n火车在傍晚进站。站台上的灯一盏一盏亮起来，她拖着箱子，在人群里找那张熟悉的脸。\r\n他站在出口的柱子旁边，比去年瘦了一些。她说不出话来。' |
  iconv -f UTF-8 -t GBK >"$scratch/app/第三章 归途.txt"
touch -d '-3 hours' "$scratch/app/第三章 归途.txt"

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
xdotool key F9
sleep 1

# 历史版本: a chapter already on disk is opened, its last sentence rewritten and saved over,
# then opened again and written on; the window compares the version the save replaced.
xdotool key F12 && sleep 1 && xdotool key Return && sleep 1 && xdotool key Return && sleep 1
open_chapter() {
  click 29 24
  sleep 2
  write '第三章 归途.txt'   # the dialog opens in the program's folder, the chapter's own
  xdotool key Return
  sleep 2
}
open_chapter
xdotool key ctrl+End
for _ in $(seq 1 7); do xdotool key BackSpace; sleep 0.1; done
write '她笑了，把箱子交给他。'
click 630 24              # 立刻保存, over the opened document
sleep 1.5
xdotool key Return        # 覆盖原文件保存么？ Yes
sleep 1.5
xdotool key Return        # 文件已经保存
sleep 1
open_chapter
xdotool key ctrl+End Return
write '回家的路很长，他们走得很慢。'
xdotool key ctrl+shift+h
sleep 2
import -window "$(xdotool search --name '历史版本' | head -1)" "$docs/versions-window.png"

# The chapter list (F8) over a small book, one chapter open and a chapter goal: a second copy
# of the program with the first one's settings, and a book folder made here remembered in
# them as the last book.
kill $program; wait $program 2>/dev/null || true
mkdir -p "$scratch/app2"
cp -r penlark help setting.ini "$scratch/app2/"
cd "$scratch/app2"
python3 - "$scratch/book" <<'PY'
import os, sys
book = sys.argv[1]
os.makedirs(book, exist_ok=True)
line = "雨落在青石板上，远处的钟声一下一下地传过来，她数着，数到第七下时停住了。"
titles = ["序章 旧信", "第一章 雨夜", "第二章 渡口", "第三章 灯下", "第四章 远行", "第五章 山城",
          "第六章 故人", "第七章 钟声", "第八章 回信"]
for i, title in enumerate(titles):
    body = title + "\r\n" + (line + "\r\n") * (20 + i * 7 % 50)
    with open(os.path.join(book, title + ".txt"), "wb") as f:
        f.write(body.encode("gbk"))
PY
# The first copy remembered its own folder as the last book: its section gives way to this one.
chmod u+w setting.ini
python3 - "$scratch/book" <<'PY'
import sys
kept, skipping = [], False
for line in open("setting.ini", "rb").read().decode("gbk").split("\r\n"):
    if line.startswith("["):
        skipping = line == "[书籍]"
    if not skipping and line:
        kept.append(line)
kept += ["[书籍]", "显示章节列表=真", "最近书籍1=" + sys.argv[1], "每章目标字数=3000"]
open("setting.ini", "wb").write(("\r\n".join(kept) + "\r\n").encode("gbk"))
PY
./penlark >>"$scratch/program.log" 2>&1 &
program=$!
wid=
for _ in $(seq 1 120); do
  wid=$(xdotool search --name Penlark5 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.5
done
[ -n "$wid" ] || { cat "$scratch/program.log"; exit 1; }
xdotool windowmove "$wid" 0 0
sleep 2
# A chapter from the list, then a line more of it.
click 940 170
xdotool key ctrl+End
write '她把信折好，放回了抽屉。'
sleep 1
shot chapter-list

# The recovery offer: that copy killed while writing and started again; the offer stands
# centred over the main window, which is taken with it.
sleep 2
kill -9 $program; wait $program 2>/dev/null || true
./penlark >>"$scratch/program.log" 2>&1 &
program=$!
sleep 8
area= widest=0
for w in $(xdotool search --name Penlark5 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ "$WIDTH" -gt "$widest" ]; then widest=$WIDTH area="${WIDTH}x${HEIGHT}+${X}+${Y}"; fi
done
[ -n "$area" ] || { cat "$scratch/program.log"; exit 1; }
import -window root -crop "$area" +repage "$docs/recovery-offer.png"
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
  "docs/versions-window.png docs/chapter-list.png docs/recovery-offer.png docs/help-page.png docs/main-window-1366x768.png docs/main-window-scale2.png"
