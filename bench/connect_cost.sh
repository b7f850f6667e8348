#!/usr/bin/env bash
# Instructions of one connection and disconnection of the add-in in the runner: callgrind counts a
# session that connects and disconnects and a session that does nothing, and this prints the
# difference (the start of the runner itself cancels out).
#   [KEEP=DIR] bench/connect_cost.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runner=$build/runner/korven-sim
[ -x "$runner" ] || { echo "no runner at $runner: build first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 2; }

# KEEP=DIR keeps callgrind's files in DIR, for callgrind_annotate.
if [ -n "${KEEP:-}" ]; then
    work=$KEEP
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
printf '# nothing\n' >"$work/empty.session"
printf 'connect\ndisconnect\n' >"$work/connect.session"

count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "$runner" "$work/$1.session" \
        >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; exit 1; }
    sed -n 's/^summary: *//p' "$work/$1.out"
}

empty=$(count empty)
connected=$(count connect)
echo "empty session:          $empty instructions"
echo "connect and disconnect: $connected instructions"
awk -v a="$connected" -v b="$empty" 'BEGIN { printf "difference:             %d instructions (%.2f M)\n", a - b, (a - b) / 1e6 }'
