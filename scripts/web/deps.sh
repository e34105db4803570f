#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with Emscripten, once.
#
#   scripts/web/deps.sh DEPS_DIR [JOBS]
#
# Emscripten's ports download from the internet, so zlib (with minizip), libpng, FreeType, Box2D and
# pugixml come from `apt-get source` and are built with emcmake into DEPS_DIR/prefix; RapidJSON and
# stb_vorbis are headers and are copied from their Debian packages. A stamp records the source
# versions and this script's own checksum: while both match, nothing is rebuilt. Exits 3 when the
# sources cannot be had (no source entry, no download), 1 when a library does not build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-$(nproc)}
prefix=$deps/prefix
src=$deps/src
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(zlib libpng1.6 freetype box2d pugixml)

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

missing_src=()
for p in "${packages[@]}"; do
  [ -n "$(source_version "$p")" ] || missing_src+=("$p")
done
if [ ${#missing_src[@]} -gt 0 ]; then
  entry=$(python3 "$here/deb-src.py")
  if [ -n "$entry" ]; then
    echo "web: adding apt's deb-src entries for the source packages"
    printf '%s\n' "$entry" | $sudo tee /etc/apt/sources.list.d/orvane-deb-src.sources >/dev/null
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq || { echo "web: apt-get update failed" >&2; exit 3; }
  for p in "${missing_src[@]}"; do
    [ -n "$(source_version "$p")" ] || { echo "web: no source package $p in apt's sources" >&2; exit 3; }
  done
fi

stamp_text() {
  for p in "${packages[@]}"; do echo "$p $(source_version "$p")"; done
  sha256sum "$0" | cut -d' ' -f1
  emcc --version 2>/dev/null | sed -n 1p
}
want=$(stamp_text)
if [ -f "$deps/stamp" ] && [ "$(cat "$deps/stamp")" = "$want" ]; then
  exit 0
fi

echo "web: building the browser libraries from Debian's sources in $deps (once)"
rm -rf "$prefix" "$src" "$deps/stamp" "$deps/versions"
mkdir -p "$prefix/include" "$prefix/lib" "$src"

fetch() {  # unpacks the source package $1 into $src and prints its folder
  # The newest version whose files the mirror has (a security suite may list sources it does not carry).
  local dir version ok=""
  for version in $(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u -V -r); do
    if (cd "$src" && apt-get source -qq "$1=$version" >"$src/$1.log" 2>&1); then ok=$version; break; fi
  done
  [ -n "$ok" ] || { echo "web: apt-get source $1 failed:" >&2; tail -5 "$src/$1.log" >&2; exit 3; }
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1)
  [ -n "$dir" ] || { echo "web: no folder unpacked for $1" >&2; exit 1; }
  echo "$1 $ok" >>"$deps/versions"
  echo "$dir"
}

cmake_build() {  # cmake_build NAME SOURCE_DIR [cmake options...]
  local name=$1 dir=$2
  shift 2
  local log=$deps/build-$name.log
  if ! { emcmake cmake -S "$dir" -B "$deps/obj/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" &&
         cmake --build "$deps/obj/$name" -j "$jobs" && cmake --install "$deps/obj/$name"; } >"$log" 2>&1; then
    echo "web: building $name failed; the end of $log:" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  echo "web: built $name"
}

# zlib, and minizip from the same source (its contrib folder, as Debian builds it). Debian's zlib
# source lacks files its CMake project names, and the library is a plain list of C files.
zlib=$(fetch zlib)
mkdir -p "$deps/obj/zlib" "$deps/obj/minizip"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
         trees uncompr zutil; do
  emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$zlib/$f.c" -o "$deps/obj/zlib/$f.o"
done
emar rcs "$prefix/lib/libz.a" "$deps/obj/zlib"/*.o
cp "$zlib"/{zlib.h,zconf.h} "$prefix/include/"
echo "web: built zlib"
mkdir -p "$prefix/include/minizip"
for f in ioapi unzip zip; do
  emcc -O2 -DIOAPI_NO_64 -I"$prefix/include" -c "$zlib/contrib/minizip/$f.c" -o "$deps/obj/minizip/$f.o"
done
emar rcs "$prefix/lib/libminizip.a" "$deps/obj/minizip"/*.o
cp "$zlib"/contrib/minizip/{ioapi.h,unzip.h,zip.h,crypt.h} "$prefix/include/minizip/"
echo "web: built minizip"

png=$(fetch libpng1.6)
cmake_build libpng "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DSKIP_INSTALL_PROGRAMS=ON

freetype=$(fetch freetype)
# With our zlib, as Debian builds it: its own copy would clash with it at link time.
cmake_build freetype "$freetype" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

box2d=$(fetch box2d)
cmake_build box2d "$box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

pugixml=$(fetch pugixml)
cmake_build pugixml "$pugixml" -DPUGIXML_BUILD_TESTS=OFF

# Header-only libraries, from the installed Debian packages.
cp -r /usr/include/rapidjson "$prefix/include/"
mkdir -p "$prefix/include/stb"
cp /usr/include/stb/stb_vorbis.h "$prefix/include/stb/"

rm -rf "$deps/obj" "$src"
echo "$want" >"$deps/stamp"
echo "web: browser libraries ready in $prefix"
