#!/usr/bin/env bash
# Installs what is missing, builds Penlark with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test: the core tests, the GUI tests on a real (offscreen) window, and the
# audio tests against a private PulseAudio daemon with a null sink and a virtual microphone;
# then the fuzz targets, built with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh --tests

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPENLARK_SANITIZE=ON
cmake --build build-test

scratch=$(mktemp -d /tmp/penlark-test.XXXXXX)
cleanup() {
  [ -f "$root/tests/audio/stop-pulseaudio.sh" ] && bash "$root/tests/audio/stop-pulseaudio.sh" "$scratch" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -f tests/audio/start-pulseaudio.sh ]; then
  # shellcheck disable=SC1091
  source tests/audio/start-pulseaudio.sh "$scratch" || echo "PulseAudio did not start: the audio tests will skip"
fi

(cd build-test && ctest --output-on-failure --timeout 600 -j2)

# The core again with clang (warnings are errors there as well), and the fuzz targets of
# tests/fuzz, each run for a bounded time on its seed corpus (about a minute and a half in
# all on two cores). PENLARK_CLANG_TESTS=ON also builds and runs the core tests with clang.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPENLARK_SANITIZE=ON -DPENLARK_FUZZ=ON -DPENLARK_GUI=OFF -DPENLARK_BENCH=OFF \
  -DPENLARK_TESTS="${PENLARK_CLANG_TESTS:-OFF}"
cmake --build build-fuzz
(cd build-fuzz && ctest --output-on-failure --timeout 600 -j2)

# Package check: the .deb made of this build is valid, installs into a scratch root and the
# program installed there starts.
bash "$root/scripts/check-package.sh" "$root/build-test"
