#!/usr/bin/env bash
# Builds Dovrin, starts a private PostgreSQL cluster on 127.0.0.1, runs every
# test (database tests on SQLite and on PostgreSQL), stops the cluster.
# The suite builds the Release type (no debug information) unless DOVRIN_BUILD_TYPE
# says otherwise, so that it fits a small disk.
#   --sanitize  the same suite on a Debug build with AddressSanitizer and
#               UndefinedBehaviorSanitizer (float-cast-overflow included, which GCC's
#               "undefined" leaves out), in its own folder (build-sanitize, or
#               $DOVRIN_BUILD_DIR-sanitize); any report, leaks included, fails its test.
#   -- ARGS     what follows goes to ctest (scripts/test.sh -- -R '^sale\.' runs the
#               sale tests only, on both databases).
# DOVRIN_JOBS limits parallel compiles and tests (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
ctest_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --sanitize) sanitize=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "usage: scripts/test.sh [--sanitize] [-- ctest arguments]" >&2; exit 2 ;;
  esac
  shift
done
jobs=${DOVRIN_JOBS:-$(nproc)}
"$root/scripts/setup.sh"
if [ "$sanitize" -eq 1 ]; then
  export DOVRIN_BUILD_DIR=${DOVRIN_BUILD_DIR:-$root/build}-sanitize
  export DOVRIN_BUILD_TYPE=Debug
  export DOVRIN_CXX_FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer"
  export DOVRIN_CMAKE_ARGS="-DDOVRIN_BUILD_BENCH=OFF"
  # halt_on_error: the first report ends the test with a failure.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
else
  export DOVRIN_BUILD_TYPE=${DOVRIN_BUILD_TYPE:-Release}
fi
"$root/scripts/build.sh"
build=${DOVRIN_BUILD_DIR:-$root/build}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "test: PostgreSQL server binaries not found" >&2; exit 1; }

pgdir=$(mktemp -d /tmp/dovrin-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$pgdir"
  as_pg=(runuser -u postgres --)
fi
port=$(( 20000 + RANDOM % 20000 ))
cleanup() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap cleanup EXIT

"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $pgdir -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null
"${as_pg[@]}" "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U postgres dovrin_test
export DOVRIN_TEST_PG="postgres@127.0.0.1:$port/dovrin_test"
pgversion=$("$pgbin/postgres" --version)

status=0
log="$pgdir/ctest.log"
ctest --test-dir "$build" --output-on-failure -j"$jobs" "${ctest_args[@]}" 2>&1 | tee "$log" || true
grep -q '^100% tests passed' "$log" || status=1

total=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)
pg_passed=$(grep -cE '_pg \.+ +Passed' "$log" || true)
# Database tests on SQLite: those whose PostgreSQL copy has a SQLite twin.
names=$(ctest --test-dir "$build" -N "${ctest_args[@]}" | sed -n 's/^ *Test *#[0-9]*: //p')
sqlite_db=$(grep '_pg$' <<<"$names" | sed 's/_pg$//' | grep -cxF -f <(printf '%s\n' "$names") || true)
skipped=$(grep -cE 'Test +#.*(\*\*\*Skipped|Not Run)' "$log" || true)
echo "test: $total tests ran; $pg_passed database tests passed on PostgreSQL ($pgversion), $sqlite_db on SQLite; $skipped skipped"
[ "$skipped" -eq 0 ] || status=1
[ "$status" -eq 0 ] && echo "test: all passed" || echo "test: FAILED"
exit "$status"
