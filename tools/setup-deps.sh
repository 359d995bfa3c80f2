#!/bin/sh
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: packages already present are left alone and apt is not run at all.
# --tests adds what only the tests need (a PostgreSQL server for the server's tests,
# clang-tidy for the bug checks, clang-format for the layout check).
set -eu
PKGS="build-essential cmake pkg-config git
libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
libfribidi-dev libfribidi-bin libsqlite3-dev sqlite3 libpq-dev libcpp-httplib-dev libssl-dev
libboost-dev libboost-program-options-dev libicu-dev redis-server
nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
fonts-dejavu-core fonts-dejavu-extra fonts-droid-fallback fonts-lohit-deva python3 python3-fonttools libharfbuzz-bin
python3-pil python3-numpy python3-brotli sox libsox-fmt-base wrk curl
libgl1-mesa-dri libegl-mesa0 libglx-mesa0"
if [ "${1:-}" = "--tests" ]; then PKGS="$PKGS postgresql clang-tidy-14 clang-format-14 python3-websocket"; fi
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
