#!/usr/bin/env bash
# make web: the game for the browser, in BUILD/web (crateloft.html, .js, .wasm
# and .data, the packed assets and fonts; assets/, the pictures fetched when
# first shown; serve.py to try it).
#   tools/web/build.sh BUILD
# Installs Debian's Emscripten when missing, builds the media libraries for it
# once (build-web/deps; kept across runs) and uses the assets the desktop build
# generated in BUILD/assets.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
web_build="${CRATELOFT_WEB_BUILD:-$root/build-web}"
jobs="$(nproc 2>/dev/null || echo 2)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if ! command -v emcc >/dev/null 2>&1; then
  echo "web: installing emscripten"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends emscripten
fi
# Debian's emcc finds its JavaScript modules (acorn and others) there when run
# by a Node.js that is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

if [ ! -e "$web_build/deps/prefix/.built-sdl2_mixer" ]; then
  bash "$root/tools/web/sources.sh"
fi
bash "$root/tools/web/deps.sh" "$web_build/deps"

/usr/bin/python3 "$root/tools/web/fonts.py" --assets "$build/assets" --out "$web_build/fonts"
out="$build/web"
mkdir -p "$out"
/usr/bin/python3 "$root/tools/web/stage.py" --assets "$build/assets" --fonts "$web_build/fonts" \
  --stage "$web_build/stage" --serve "$out"

emcmake cmake -S "$root" -B "$web_build/game" -DCMAKE_BUILD_TYPE=Release \
  -DCRATELOFT_WEB_DEPS="$web_build/deps/prefix" -DCRATELOFT_ASSETS_DIR="$build/assets" \
  -DCRATELOFT_WEB_STAGE="$web_build/stage" >/dev/null
cmake --build "$web_build/game" -j "$jobs" --target crateloft

for f in crateloft.html crateloft.js crateloft.wasm crateloft.data; do
  cp "$web_build/game/hosts/web/$f" "$out/$f.new" && mv "$out/$f.new" "$out/$f"
done
cp "$root/tools/web/serve.py" "$out/serve.py"
echo "web: $out/crateloft.html (python3 $out/serve.py, then open the address it prints)"
