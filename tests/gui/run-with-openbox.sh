#!/usr/bin/env bash
# Runs a test program on a virtual screen of its own under a real window manager (openbox),
# for what only a window manager decides: frames, placement, which window has the focus.
# Usage: run-with-openbox.sh WIDTHxHEIGHT program [arguments...]
# Exits 77 (skipped) where openbox is not installed; everything else it needs must be there.
set -euo pipefail
screen=$1
shift
if ! command -v openbox >/dev/null; then
  echo "openbox is not installed (scripts/install-deps.sh --tests installs it): skipped"
  exit 77
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it is ready, so runs
# side by side never race for one.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
# Taking connections, as a client sees it; a loaded machine can take a while.
for _ in $(seq 1 300); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done

# openbox is managing once it has named itself on the root window. On a busy machine it has
# been seen to give up on a server that was not yet answering: it is started again then.
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for attempt in 1 2 3; do
  HOME="$scratch" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do
    managing && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  managing && break
  sleep 1
done
managing || { cat "$scratch/openbox.log" "$scratch/xvfb.log"; exit 1; }

export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/xcb-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
