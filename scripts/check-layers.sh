#!/usr/bin/env bash
# Checks the rules of the code's layers over a source tree (default: src):
#   includes   a folder includes only its own headers and those of the layers below it:
#              platform < database < core < modules < app; no module includes another;
#   writes     every transaction begins in src/database (no BeginTrans() elsewhere);
#   windows    no window file (frm*.cpp) holds an SQL write (INSERT, UPDATE ... SET, DELETE);
#   locks      row, table and advisory locks are taken only in database/WriteLocks.cpp, under it
#              (Connection.cpp), in the stock recomputation (procedures/StockRepair.cpp), by the
#              schema's own upgrade lock (Schema.cpp) and in the schema steps (schema/*.sql).
# Prints each breach as file:line: text and exits 1 when there is one. --only RULE[,RULE]
# checks only those rules; the others are counted and printed, not failed on.
set -uo pipefail
only=""
if [ "${1:-}" = "--only" ]; then only=$2; shift 2; fi
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
cd "$src" || exit 2

# A folder may include its own headers and those of the layers below it; app, all.
breaches_includes() {
  local folders
  folders=$(ls -d */ | tr -d / | tr '\n' ' ')
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' . --include='*.cpp' --include='*.h' |
    sed 's|^\./||' |
    awk -v folders="$folders" '
      BEGIN { n = split(folders, f, " "); for (i = 1; i <= n; i++) known[f[i]] = 1
              below["platform"] = ""; below["database"] = "platform"; below["core"] = "platform database" }
      {
        split($0, path, "/"); from = path[1]
        if (from == "app") next
        match($0, /#[[:space:]]*include[[:space:]]+"[^"\/]+\//)
        target = substr($0, RSTART, RLENGTH); sub(/.*"/, "", target); sub(/\/$/, "", target)
        if (!(target in known) || target == from) next
        allowed = (from in below) ? below[from] : "platform database core"
        if (index(" " allowed " ", " " target " ") == 0) print
      }'
}

breaches_writes() {
  grep -rnE 'BeginTrans\s*\(' . --include='*.cpp' --include='*.h' | sed 's|^\./||' | grep -v '^database/'
}

breaches_windows() {
  grep -rniE '\b(INSERT[[:space:]]+(OR[[:space:]]+[A-Z]+[[:space:]]+)?INTO|DELETE[[:space:]]+FROM|UPDATE[[:space:]]+[][A-Za-z_."]+[[:space:]]+SET)\b' \
    . --include='frm*.cpp' | sed 's|^\./||'
}

breaches_locks() {
  grep -rnE 'FOR[[:space:]]+UPDATE|LOCK[[:space:]]+TABLE|pg_advisory|LockTable[[:space:]]*\(' . \
    --include='*.cpp' --include='*.h' --include='*.sql' | sed 's|^\./||' |
    grep -vE '^database/(WriteLocks\.cpp|Connection\.(cpp|h)|procedures/StockRepair\.cpp|Schema\.cpp|schema/[^/]*\.sql):' |
    grep -vE '^[^:]*:[0-9]+:[[:space:]]*//'
}

status=0
for rule in includes writes windows locks; do
  found=$("breaches_$rule")
  count=$(grep -c . <<<"$found")
  if [ -z "$only" ] || [[ ",$only," == *",$rule,"* ]]; then
    if [ "$count" -gt 0 ]; then
      echo "layers: $rule: $count breach(es)"
      echo "$found"
      status=1
    else
      echo "layers: $rule: none"
    fi
  else
    echo "layers: $rule (not enforced yet): $count"
  fi
done
exit $status
