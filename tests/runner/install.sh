#!/bin/sh
# cmake --install into a folder of the build tree: the game, the server, the assets, a
# desktop entry and an icon land in the usual places, and the installed game finds its
# own assets (not the build's).
#   install.sh BUILD_DIR WORK_DIR
set -eu
BUILD=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"
for f in bin/quorvel bin/quorvel-server share/applications/quorvel.desktop \
         share/icons/hicolor/256x256/apps/quorvel.png share/quorvel/assets/Fonts/en.ttf; do
  [ -s "$PREFIX/$f" ] || { echo "not installed: $f"; cat "$WORK/install.log"; exit 1; }
done
grep -q '^Exec=quorvel$' "$PREFIX/share/applications/quorvel.desktop"
grep -q '^Icon=quorvel$' "$PREFIX/share/applications/quorvel.desktop"
"$PREFIX/bin/quorvel" --version | grep -Eq '^quorvel [0-9]+\.[0-9]+\.[0-9]+$'
"$PREFIX/bin/quorvel-server" --help >/dev/null
cd "$WORK"
env -u QUORVEL_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$WORK/xdg" \
  "$PREFIX/bin/quorvel" --scene 1 --frames 20 --screenshot shot.png 2>"$WORK/game.log"
grep -q "^assets: $PREFIX/share/quorvel/assets$" "$WORK/game.log" || { echo "the installed game did not use its own assets"; cat "$WORK/game.log"; exit 1; }
if grep -q "missing" "$WORK/game.log"; then echo "resources missing:"; cat "$WORK/game.log"; exit 1; fi
[ -s shot.png ]
echo "installed and started from $PREFIX"
