#!/bin/sh
# Builds the web game into build-web/play: the libraries first (tools/web/setup.sh, a no-op
# once built), then the desktop build's generated assets, then `cmake --preset web`.
#   --no-desktop   the desktop build in build/ is already up to date (tools/test.sh)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
"$ROOT/tools/web/setup.sh"
if [ "${1:-}" != "--no-desktop" ]; then
  # The assets and the name rule's Unicode tables are generated on this machine by the
  # desktop build's generators.
  cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ROOT/build" -j"$(nproc)" --target quorvel_assets_content quorvel_assets_fonts quorvel_unicode_tables
fi
cd "$ROOT"
cmake --preset web >/dev/null
cmake --build --preset web
echo "web build: $ROOT/build-web/play"
