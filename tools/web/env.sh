# Sourced by the web scripts: the emscripten set-up that works with Debian's packages
# offline. Debian's emscripten cache is frozen and its ports would be downloaded, so the
# build uses a config of its own (libraries come from tools/web/setup.sh instead).
# Expects ROOT; sets WEB_DEPS, WEB_PREFIX and the emscripten environment.
WEB_DEPS=${QUORVEL_WEB_DEPS:-$ROOT/build/web-deps}
WEB_PREFIX=$WEB_DEPS/prefix
export EM_CONFIG="$WEB_DEPS/emscripten.config"
# emcc needs acorn from Debian's node modules, whichever node is on PATH.
export NODE_PATH=/usr/share/nodejs
# emscripten 3.1.6's generated loader breaks on node's built-in fetch (node 18 and later).
export NODE_OPTIONS=--no-experimental-fetch

web_write_config() {
  mkdir -p "$WEB_DEPS/emcache"
  if [ ! -f "$WEB_DEPS/emcache/sysroot_install.stamp" ]; then
    # A writable copy of the prebuilt system libraries: emcc builds the variants it lacks.
    cp -a /usr/share/emscripten/cache/. "$WEB_DEPS/emcache/"
  fi
  sed -e "s|^FROZEN_CACHE = .*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten > "$EM_CONFIG.tmp"
  printf "\nCACHE = '%s'\n" "$WEB_DEPS/emcache" >> "$EM_CONFIG.tmp"
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
}
