#!/usr/bin/env bash
# `./run fuzz` goes through every harness and ends with its summary, whatever one of them does:
# plays the script given as $1 on a copy of the tree with three stand-in harnesses (one killed
# before it writes anything, one with a finding, one clean) and stand-ins for the build tools.
# shellcheck disable=SC2016 # the stand-in harnesses' scripts are written, not expanded, here
set -euo pipefail
run_script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cp "$run_script" "$tree/run"
mkdir -p "$tree/tests/fuzz/corpus" "$tree/build-fuzz/tests/fuzz" "$tree/bin"
for name in alpha beta gamma; do
    touch "$tree/tests/fuzz/${name}_fuzz.cpp"
    mkdir -p "$tree/tests/fuzz/corpus/$name"
done
# Nothing is built or installed: the harnesses below are already there.
for tool in cmake clang++ apt-get; do
    printf '#!/bin/sh\nexit 0\n' >"$tree/bin/$tool"
done
harness() {
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$tree/build-fuzz/tests/fuzz/fuzz_$1"
}
# Killed before libFuzzer could write anything, in both modes.
harness alpha 'kill -9 $$'
harness beta 'echo "stat::number_of_executed_units: 77"
[ "$1" = -runs=0 ] && exit 0
echo "artifact_prefix=x; Test unit written to build-fuzz/findings/beta-crash-0abc"
exit 1'
harness gamma 'echo "stat::number_of_executed_units: 1234"'
chmod +x "$tree"/bin/* "$tree"/build-fuzz/tests/fuzz/*
export PATH="$tree/bin:$PATH"

status=0
fuzzing=$(bash "$tree/run" fuzz 1 2>&1) || status=$?
[ "$status" = 1 ] || fail "fuzzing: exit status $status, not 1"
grep -q '^== summary$' <<<"$fuzzing" || fail "fuzzing: no summary"
summary=$(sed -n '/^== summary$/,$p' <<<"$fuzzing")
for row in 'alpha +\? executions  FAILED, no input written \(log build-fuzz/findings/alpha.log\)' \
    'beta +77 executions  FINDING: build-fuzz/findings/beta-crash-0abc ' \
    'gamma +1234 executions  clean'; do
    grep -Eq "^$row" <<<"$summary" || fail "fuzzing: the summary lacks /$row/"
done

status=0
checking=$(bash "$tree/run" fuzz --check 2>&1) || status=$?
[ "$status" = 1 ] || fail "checking the seeds: exit status $status, not 1"
grep -q '^== gamma: the seeds$' <<<"$checking" || fail "checking the seeds: gamma was not played"
grep -q '^== failed: alpha$' <<<"$checking" || fail "checking the seeds: alpha is not named failed"

if [ $failures -gt 0 ]; then
    printf '%s\n' "--- ./run fuzz 1:" "$fuzzing" "--- ./run fuzz --check:" "$checking" >&2
    exit 1
fi
echo "ok"
