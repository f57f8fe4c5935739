#!/usr/bin/env bash
# Configures and builds Dovrin into build/ (or $DOVRIN_BUILD_DIR).
# DOVRIN_BUILD_TYPE (default RelWithDebInfo) and DOVRIN_CXX_FLAGS (extra compile and
# link flags, for C and C++) choose the build; a folder configured with another type or
# other flags is configured again. DOVRIN_JOBS limits parallel compiles (default: all cores).
# Arguments name the targets to build (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVRIN_BUILD_DIR:-$root/build}
type=${DOVRIN_BUILD_TYPE:-RelWithDebInfo}
flags=${DOVRIN_CXX_FLAGS:-}
jobs=${DOVRIN_JOBS:-$(nproc)}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }
configure=0
if [ ! -f "$build/build.ninja" ]; then
  configure=1
elif [ -n "${DOVRIN_BUILD_TYPE:-}${DOVRIN_CXX_FLAGS:-}" ] &&
     { [ "$(cached CMAKE_BUILD_TYPE)" != "$type" ] || [ "$(cached CMAKE_CXX_FLAGS)" != "$flags" ]; }; then
  configure=1
fi
if [ "$configure" -eq 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        ${DOVRIN_CMAKE_ARGS:-} >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" "${targets[@]}" -- -j"$jobs"
