#!/usr/bin/env bash
# Installs, with apt, whatever Penlark needs to build, run and test that is not there yet.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  libicu-dev libpcre2-dev libsndfile1-dev libsqlite3-dev libzip-dev libxml2-dev zlib1g-dev libdtl-dev
  libopencc-dev libopencc-data
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei qt6-translations-l10n
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb xauth pulseaudio pulseaudio-utils sox clang-14 libclang-rt-14-dev python3)
  # The package check: building the .deb and trying it out.
  packages+=(dpkg-dev file desktop-file-utils appstream xdotool)
  # Exported books read back by the tools a publisher or a reader would use.
  packages+=(epubcheck pandoc python3-docx)
  # A real window manager for the tests of frames, placement and focus (xprop tells when it runs).
  packages+=(openbox x11-utils)
fi
if [ "${1:-}" = "--screenshots" ]; then
  packages+=(xvfb xauth xdotool imagemagick wkhtmltopdf python3 openbox x11-utils)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
