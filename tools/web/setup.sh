#!/bin/sh
# Everything the browser build needs, from Debian only: installs emscripten and chromium,
# fetches the source packages of the game's C libraries at pinned versions with
# `apt-get source`, and builds them as static WebAssembly libraries into
# build/web-deps/prefix. Idempotent: a library already built is skipped, and with
# everything there nothing runs at all.
#   QUORVEL_WEB_DEPS=DIR   build into DIR instead of build/web-deps
#   QUORVEL_WEB_JOBS=N     parallel jobs (default: the number of cores, at most 6)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tools/web/env.sh"

# Pinned upstream versions (Debian 12's). The Debian revision is not pinned: the archive
# drops a revision when a security upload replaces it, so each package is fetched at the
# newest revision the archive serves for its upstream version, and the stamp records which
# one was built. Only an upstream version the archive no longer serves at all stops the build.
SOURCES="zlib=1:1.2.13.dfsg
libpng1.6=1.6.39
freetype=2.12.1+dfsg
libsdl2=2.26.5+dfsg
libsdl2-ttf=2.20.1+dfsg
libsdl2-image=2.6.3+dfsg
libsdl2-mixer=2.6.2+dfsg
fribidi=1.0.8
sqlite3=3.40.1
harfbuzz=6.0.0+dfsg"
LIBS="zlib png freetype harfbuzz sdl2 sdl2_ttf sdl2_image sdl2_mixer fribidi sqlite3"

JOBS=${QUORVEL_WEB_JOBS:-$(nproc)}
[ "$JOBS" -gt 6 ] && [ -z "${QUORVEL_WEB_JOBS:-}" ] && JOBS=6
SRC=$WEB_DEPS/src
STAMPS=$WEB_DEPS/stamps
LOGS=$WEB_DEPS/logs

# --- packages ----------------------------------------------------------------------
PKGS="emscripten chromium dpkg-dev tcl cmake ninja-build make nlohmann-json3-dev xz-utils python3-brotli python3-pil
python3-fonttools python3-websocket sox libsox-fmt-base"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "web setup: installing$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# A library's stamp holds its recipe (the pins and its build function) on its first line,
# then the source package and revision it was built from: a changed recipe builds that
# library again.
SELF="$ROOT/tools/web/setup.sh"
recipe() { { echo "$SOURCES"; sed -n "/^build_$1() {/,/^}/p" "$SELF"; } | md5sum | cut -d' ' -f1; }
built() { [ -f "$STAMPS/$1" ] && [ "$(head -n 1 "$STAMPS/$1")" = "$(recipe "$1")" ]; }
# The source packages a library's build unpacked in this run (for its stamp).
USED=""

# --- sources -----------------------------------------------------------------------
# A private apt state with deb-src entries for the same mirrors and suites as the
# machine's own sources: the system's apt configuration is left untouched.
APTDIR=$WEB_DEPS/apt
fetch_sources() {
  mkdir -p "$APTDIR/parts" "$APTDIR/lists/partial"
  : > "$APTDIR/parts/src.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f" >> "$APTDIR/parts/src.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" > "$APTDIR/parts/$(basename "$f")"
  done
  cat > "$APTDIR/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$APTDIR/parts";
Dir::State::Lists "$APTDIR/lists";
Dir::Cache "$APTDIR/cache";
EOF
  mkdir -p "$APTDIR/cache/archives/partial"
  APT_CONFIG="$APTDIR/apt.conf" apt-get update -qq
}

# The newest Debian revision of source package $1 at upstream version $2 that the archive
# serves (the index is read fresh once per run); empty when it serves none.
FETCHED=0
newest_revision() {
  if [ "$FETCHED" = 0 ]; then fetch_sources; FETCHED=1; fi
  best=""
  for v in $(APT_CONFIG="$APTDIR/apt.conf" apt-cache showsrc "$1" 2>/dev/null |
    sed -n "s/^Version: //p" | sort -u); do
    [ "${v%-*}" = "$2" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  echo "$best"
}

# Unpacks one pinned source package into $SRC/<package> (Debian's patches applied) and
# records its full version in $SRC/<package>.version. A tree already unpacked at the
# pinned upstream version is kept.
unpack() {
  pkg=$1
  upstream=$(echo "$SOURCES" | sed -n "s/^$pkg=//p")
  if [ -d "$SRC/$pkg" ] && [ -f "$SRC/$pkg.version" ] && [ "$(cat "$SRC/$pkg.version" | sed 's/-[^-]*$//')" = "$upstream" ]; then
    USED="$USED $pkg=$(cat "$SRC/$pkg.version")"
    return 0
  fi
  version=$(newest_revision "$pkg" "$upstream")
  if [ -z "$version" ]; then
    echo "web setup: Debian's archive no longer serves $pkg at upstream version $upstream" >&2
    echo "web setup: it serves: $(APT_CONFIG="$APTDIR/apt.conf" apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')" >&2
    echo "web setup: pin a version it serves in SOURCES at the top of tools/web/setup.sh" >&2
    exit 1
  fi
  dl=$SRC/download-$pkg
  rm -rf "$dl" "$SRC/$pkg"
  mkdir -p "$dl"
  # apt checks every file against the archive's signed index; dpkg-source's own
  # warning about the uploader's key (no keyring installed) goes to the log.
  (cd "$dl" && logged "$pkg-source" env APT_CONFIG="$APTDIR/apt.conf" apt-get source -q --download-only "$pkg=$version")
  dsc=$(ls "$dl"/*.dsc)
  rm -rf "$SRC/$pkg.tmp"
  logged "$pkg-source" dpkg-source -x "$dsc" "$SRC/$pkg.tmp"
  mv "$SRC/$pkg.tmp" "$SRC/$pkg"
  echo "$version" > "$SRC/$pkg.version"
  echo "web setup: $pkg $version (the archive's newest for $upstream)"
  USED="$USED $pkg=$version"
}

# Runs a build step with its output in a log, shown when it fails.
logged() {
  name=$1; shift
  if ! "$@" >>"$LOGS/$name.log" 2>&1; then
    echo "web setup: building $name failed; the end of $LOGS/$name.log:" >&2
    tail -n 40 "$LOGS/$name.log" >&2
    exit 1
  fi
}

CM_COMMON="-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
 -DCMAKE_INSTALL_PREFIX=$WEB_PREFIX -DCMAKE_PREFIX_PATH=$WEB_PREFIX -DCMAKE_FIND_ROOT_PATH=$WEB_PREFIX"

cmake_lib() {
  name=$1 dir=$2; shift 2
  rm -rf "$WEB_DEPS/work/$name"
  # shellcheck disable=SC2086
  logged "$name" emcmake cmake -S "$dir" -B "$WEB_DEPS/work/$name" $CM_COMMON "$@"
  logged "$name" cmake --build "$WEB_DEPS/work/$name" -j"$JOBS"
  logged "$name" cmake --install "$WEB_DEPS/work/$name"
}

build_zlib() {
  unpack zlib
  # Its CMake wants a file Debian removed; the configure script builds the static library.
  rm -rf "$WEB_DEPS/work/zlib" && cp -a "$SRC/zlib" "$WEB_DEPS/work/zlib"
  cd "$WEB_DEPS/work/zlib"
  logged zlib emconfigure ./configure --static --prefix="$WEB_PREFIX"
  logged zlib emmake make -j"$JOBS" libz.a
  logged zlib emmake make install
  cd "$ROOT"
}

build_png() {
  unpack libpng1.6
  cmake_lib png "$SRC/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$WEB_PREFIX" -DM_LIBRARY=
}

build_freetype() {
  unpack freetype
  # Every font of the game is TrueType: only the modules such a font needs are registered
  # (the others' code then stays out of the page's WebAssembly), in a copy of the sources.
  # Not the PostScript names (56 KB of tables): they serve glyph names and fonts without
  # a character map, and every face of the game has one; nothing asks for a glyph's name.
  # Compiled for size, as the game is.
  tree=$WEB_DEPS/work/freetype-src
  rm -rf "$tree" && cp -a "$SRC/freetype" "$tree"
  cat > "$tree/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  cmake_lib freetype "$tree" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$WEB_PREFIX" \
    "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG"
}

build_harfbuzz() {
  unpack harfbuzz
  # The shaping engine for SDL_ttf, with FreeType's font functions; no GLib, ICU or
  # Graphite (their Unicode data is HarfBuzz's own), no tools; compiled for size.
  cmake_lib harfbuzz "$SRC/harfbuzz" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_SUBSET=OFF "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG"
}

build_sdl2() {
  unpack libsdl2
  # No joysticks, haptics, sensors or battery state: the game reads none of them. SDL's
  # own iconv (UTF-8, UTF-16, UTF-32, UCS, ASCII, Latin-1: all SDL and the game convert)
  # rather than the C library's, whose CJK code pages are 126 KB of tables; no YUV
  # textures or conversions, no run-length encoded surfaces and no generated blitters
  # for blended, tinted or scaled surface blits: the game draws with the GLES2 renderer
  # and makes its textures by plain format conversions, which the hand-written blitters
  # do (a surface blit of another kind takes SDL's generic one). Compiled for size.
  cmake_lib sdl2 "$SRC/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_SYSTEM_ICONV=OFF \
    "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_AUTO=0"
}

build_sdl2_ttf() {
  unpack libsdl2-ttf
  cmake_lib sdl2_ttf "$SRC/libsdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_INSTALL=ON
}

build_sdl2_image() {
  unpack libsdl2-image
  # PNG only: every picture of the game is one.
  cmake_lib sdl2_image "$SRC/libsdl2-image" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_INSTALL=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_sdl2_mixer() {
  unpack libsdl2-mixer
  cmake_lib sdl2_mixer "$SRC/libsdl2-mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_INSTALL=ON -DSDL2MIXER_DEPS_SHARED=OFF
}

build_fribidi() {
  unpack fribidi
  rm -rf "$WEB_DEPS/work/fribidi" && cp -a "$SRC/fribidi" "$WEB_DEPS/work/fribidi"
  cd "$WEB_DEPS/work/fribidi"
  logged fribidi emconfigure ./configure --disable-shared --enable-static --prefix="$WEB_PREFIX"
  # Only the library: the tables are shipped generated, the tools and tests are not needed.
  logged fribidi emmake make -j"$JOBS" -C lib
  logged fribidi emmake make -C lib install
  cp fribidi.pc "$WEB_PREFIX/lib/" 2>/dev/null || true
  cd "$ROOT"
}

build_sqlite3() {
  unpack sqlite3
  # The amalgamation is generated by helper programs that must run on this machine.
  host=$WEB_DEPS/work/sqlite3-host
  rm -rf "$host" && mkdir -p "$host"
  cd "$host"
  logged sqlite3 "$SRC/sqlite3/configure" --disable-tcl
  logged sqlite3 make -j"$JOBS" sqlite3.c
  # No threads in the browser build; no extensions are ever loaded; and none of what the
  # game's store never calls (SQL JSON functions, deprecated and shared-cache interfaces,
  # progress callbacks, memory statistics). Compiled for size.
  logged sqlite3 emcc -Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o
  rm -f "$WEB_PREFIX/lib/libsqlite3.a"
  logged sqlite3 emar rcs "$WEB_PREFIX/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$WEB_PREFIX/include/"
  cd "$ROOT"
}

all_built=1
for lib in $LIBS; do built "$lib" || all_built=0; done
if [ "$all_built" = 1 ] && [ -f "$EM_CONFIG" ] && [ -d "$WEB_PREFIX/include/nlohmann" ]; then exit 0; fi

mkdir -p "$SRC" "$STAMPS" "$LOGS" "$WEB_PREFIX/include" "$WEB_PREFIX/lib" "$WEB_DEPS/work"
[ -f "$EM_CONFIG" ] || web_write_config
START=$(date +%s)
for lib in $LIBS; do
  built "$lib" && continue
  echo "web setup: building $lib"
  : > "$LOGS/$lib.log"
  lib_start=$(date +%s)
  USED=""
  "build_$lib"
  { recipe "$lib"; echo "built from:$USED"; } > "$STAMPS/$lib"
  echo "web setup: $lib built in $(( $(date +%s) - lib_start )) s"
done
# The JSON library is header-only: its headers from Debian's package join the prefix.
rm -rf "$WEB_PREFIX/include/nlohmann"
cp -a /usr/include/nlohmann "$WEB_PREFIX/include/nlohmann"
echo "web setup: libraries built in $WEB_PREFIX in $(( $(date +%s) - START )) s"
