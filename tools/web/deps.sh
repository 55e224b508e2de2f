#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf (with FreeType and zlib) and SDL2_mixer for
# Emscripten from Debian's source packages, once, into DEPS (prefix/ holds the
# static libraries and headers). A library whose stamp is there is not built
# again; remove DEPS to start over.
#   tools/web/deps.sh DEPS
set -euo pipefail
deps="$(mkdir -p "$1" && cd "$1" && pwd)"
src="$deps/src" work="$deps/work" prefix="$deps/prefix"
mkdir -p "$src" "$work" "$prefix"
jobs="$(nproc 2>/dev/null || echo 2)"

# The Debian source package behind each library, and the folder it unpacks to.
fetch() {  # package folder-glob
  local package="$1" glob="$2"
  if ! compgen -G "$src/$glob" >/dev/null; then
    (cd "$src" && apt-get source -qq "$package" >/dev/null 2>"$src/$package.log") || {
      cat "$src/$package.log" >&2
      echo "web: apt-get source $package failed" >&2
      exit 1
    }
  fi
  compgen -G "$src/$glob" | grep -v '[.]\(dsc\|tar\|xz\|gz\|bz2\|asc\|log\)' | head -1
}

done_stamp() { [ -e "$prefix/.built-$1" ]; }
mark() { touch "$prefix/.built-$1"; }

cmake_lib() {  # name source-dir cmake-args...
  local name="$1" dir="$2"
  shift 2
  rm -rf "${work:?}/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; exit 1; }
}

if ! done_stamp zlib; then
  echo "web: building zlib"
  dir="$(fetch zlib 'zlib-*')"
  rm -rf "$work/zlib" && cp -r "$dir" "$work/zlib"
  # The dfsg tarball's CMake build does not work here; its configure script does.
  (cd "$work/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$work/zlib.log" 2>&1 ||
    { tail -40 "$work/zlib.log" >&2; exit 1; }
  mark zlib
fi

if ! done_stamp freetype; then
  echo "web: building FreeType"
  dir="$(fetch freetype 'freetype-*')"
  # Against the zlib above: FreeType's own copy of gzip clashes with it.
  cmake_lib freetype "$dir" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  mark freetype
fi

if ! done_stamp sdl2; then
  echo "web: building SDL2"
  dir="$(fetch libsdl2 'libsdl2-2*')"
  cmake_lib sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
  mark sdl2
fi

if ! done_stamp sdl2_image; then
  echo "web: building SDL2_image"
  dir="$(fetch libsdl2-image 'libsdl2-image-*')"
  # PNG and JPEG through the bundled stb_image; nothing else is needed.
  cmake_lib sdl2_image "$dir" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  mark sdl2_image
fi

if ! done_stamp sdl2_ttf; then
  echo "web: building SDL2_ttf"
  dir="$(fetch libsdl2-ttf 'libsdl2-ttf-*')"
  cmake_lib sdl2_ttf "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFreetype_DIR="$prefix/lib/cmake/freetype" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  mark sdl2_ttf
fi

if ! done_stamp sdl2_mixer; then
  echo "web: building SDL2_mixer"
  dir="$(fetch libsdl2-mixer 'libsdl2-mixer-*')"
  # WAV is built in; MP3 through the bundled dr_mp3. No other codec.
  cmake_lib sdl2_mixer "$dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  mark sdl2_mixer
fi
