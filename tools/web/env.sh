# Sourced by the web scripts: the emscripten set-up that works with Debian's packages
# offline. Debian's emscripten would download its ports (SDL and friends), so none is
# used: the libraries come from tools/web/setup.sh, and emcc runs with a config file of
# the build's own, selected by EM_CONFIG.
# Expects ROOT; sets WEB_DEPS, WEB_PREFIX and the emscripten environment.
WEB_DEPS=${QUORVEL_WEB_DEPS:-$ROOT/build/web-deps}
WEB_PREFIX=$WEB_DEPS/prefix
export EM_CONFIG="$WEB_DEPS/emscripten.config"
# emcc needs acorn from Debian's node modules, whichever node is on PATH.
export NODE_PATH=/usr/share/nodejs
# emscripten 3.1.6's generated loader breaks on node's built-in fetch (node 18 and later).
export NODE_OPTIONS=--no-experimental-fetch

web_write_config() {
  # Debian's config as it is: its frozen cache already holds every system library variant
  # the game and its libraries need (no ports are used), so nothing is copied or built there.
  mkdir -p "$WEB_DEPS"
  cp /usr/share/emscripten/.emscripten "$EM_CONFIG.tmp"
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
}
