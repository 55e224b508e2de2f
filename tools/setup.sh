#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator and its tests need,
# and the npm packages the asset generator draws from (package.json at the top).
# Safe to run again: it only installs what is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libfontconfig-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  openjdk-17-jdk-headless android-liblog-dev android-libnativehelper-dev
  python3 python3-pil python3-fonttools python3-numpy python3-scipy librsvg2-bin
  fonts-noto-color-emoji fonts-noto-cjk fonts-dejavu-core fonts-comic-neue
  sox espeak-ng lame xvfb openbox xdotool x11-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Noto emoji in vector form, pinned by package-lock.json, into node_modules/.
# Some machines bring npm with their own nodejs; Debian's comes as a package of its own.
if ! command -v npm >/dev/null 2>&1; then
  echo "setup: installing npm"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! (cd "$root" && npm ls --depth=0 >/dev/null 2>&1); then
  echo "setup: installing npm packages"
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi
