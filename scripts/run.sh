#!/usr/bin/env bash
# Builds the program (not the tests) and starts it on a demo program folder with an SQLite catalogue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" Dovrin
build=${DOVRIN_BUILD_DIR:-$root/build}

home=${DOVRIN_HOME:-$root/demo}
mkdir -p "$home/Program" "$home/Data"
if [ ! -f "$home/Provider.txt" ]; then
  cat > "$home/Provider.txt" <<TXT
Provider=QSQLITE;
Data Source=$home/Data;
Initial Catalog=Dovrin;
User ID=;
Password=;
Persist Security Info=False;
TXT
fi
[ -f "$home/Program/Intro.png" ] || QT_QPA_PLATFORM=offscreen "$build/src/app/Dovrin" --draw-intro "$home/Program/Intro.png"
export DOVRIN_HOME=$home
export DOVRIN_SETTINGS_DIR=${DOVRIN_SETTINGS_DIR:-$home/Settings}
# The demo installation's first administrator (created in an empty Users table).
mkdir -p "$DOVRIN_SETTINGS_DIR"
if ! grep -qs '^\[Installation\]' "$DOVRIN_SETTINGS_DIR/Kodrana.ini"; then
  printf '\n[Installation]\nFirstUserName=%s\nFirstUserPassword=%s\n' \
    "${DOVRIN_FIRST_USER:-admin}" "${DOVRIN_FIRST_PASSWORD:-demo}" >> "$DOVRIN_SETTINGS_DIR/Kodrana.ini"
fi
# A new demo catalogue gets the demo shop: goods with stock, a supplier, a customer, a
# branch and the payment kinds (the program leaves a catalogue in use alone).
if [ ! -f "$home/Data/Dovrin.db" ]; then
  QT_QPA_PLATFORM=offscreen "$build/src/app/Dovrin" --seed-demo || echo "run.sh: the demo shop was not written" >&2
fi
exec "$build/src/app/Dovrin" "$@"
