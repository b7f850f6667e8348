#!/usr/bin/env bash
# Instructions per timed iteration of benchmark families, counted by callgrind, and the exponent of
# their growth over each family's sizes.
#
#   bench/count_instructions.sh [-B BUILD_DIR] [-j JOBS] [-o OUT_DIR [-r]] [-m] FAMILY... | all
#
# FAMILY is a family's name (BM_GrooveTableRows) or an extended regular expression matched against
# the whole family name; `all` takes every family of `olvek_bench --benchmark_list_tests`. Each
# instance runs alone under `valgrind --tool=callgrind` with callgrind/timed_region.cpp preloaded,
# which counts only while the benchmark's timer runs (setup, timed or not, is left out) and tells
# how many iterations were timed; one iteration is asked for (--benchmark_min_time=1e-9: Google
# Benchmark 1.7 has no `1x`), and the count is divided by the iterations in any case.
# JOBS valgrinds run side by side (default 3). With -o the profiles are kept in OUT_DIR
# (OUT_DIR/<instance>.out, for callgrind_annotate), and OUT_DIR/results.tsv holds the raw counts.
# -r prints the table again from OUT_DIR/results.tsv without counting (FAMILY is then ignored);
# -m prints it as the rows of a Markdown table (as in bench/README.md).
#
# A family is the instances that differ in their first argument only (BM_OffsetChain/100/0,
# /1000/0 and /10000/0); the exponent is log(I_largest / I_smallest) / log(size_largest /
# size_smallest), followed by the exponents of each step between neighbouring sizes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
jobs=3
out=
markdown=0
again=0
while getopts "B:j:o:mr" opt; do
    case $opt in
    B) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    m) markdown=1 ;;
    r) again=1 ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || [ "$again" = 1 ] || { sed -n '2,20p' "$0" >&2; exit 2; }

if [ "$again" = 1 ]; then
    if [ -z "$out" ] || [ ! -f "$out/results.tsv" ]; then
        echo "-r needs -o OUT_DIR of an earlier run" >&2
        exit 2
    fi
else
    bench=$build/bench/olvek_bench
    preload=$(realpath -m "$build/bench/libolvek_bench_timed_region.so")
    [ -x "$bench" ] || { echo "no benchmarks at $bench: build first" >&2; exit 2; }
    [ -f "$preload" ] ||
        { echo "no $preload: build the target olvek_bench_timed_region" >&2; exit 2; }
    command -v valgrind >/dev/null ||
        { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 2; }

    if [ -n "$out" ]; then
        mkdir -p "$out"
    else
        out=$(mktemp -d)
        trap 'rm -rf "$out"' EXIT
    fi

    # The instances of the families asked for, in the order the benchmarks list them.
    pattern=$(printf '%s|' "$@")
    pattern=${pattern%|}
    [ "$pattern" = all ] && pattern='.*'
    "$bench" --benchmark_list_tests |
        awk -v pattern="^($pattern)\$" '{ split($0, part, "/"); if (part[1] ~ pattern) print }' \
            >"$out/instances"
    [ -s "$out/instances" ] || { echo "no benchmark family matches: $*" >&2; exit 1; }

    count_one() {
        local instance=$1 file
        file=$out/$(printf '%s' "$instance" | tr '/:' '__')
        if ! LD_PRELOAD=$preload valgrind --tool=callgrind --instr-atstart=no \
            --callgrind-out-file="$file.out" "$bench" --benchmark_filter="^$instance\$" \
            --benchmark_min_time=1e-9 >"$file.log" 2>&1 ||
            grep -q "ERROR OCCURRED" "$file.log"; then
            echo "$instance failed: see $file.log" >&2
            printf '%s\t0\t0\n' "$instance" >"$file.tsv"
            return
        fi
        printf '%s\t%s\t%s\n' "$instance" \
            "$(sed -n 's/^timed iterations: //p' "$file.log")" \
            "$(sed -n 's/^totals: *//p' "$file.out")" >"$file.tsv"
    }
    export -f count_one
    export out bench preload

    # shellcheck disable=SC2016 # $1 is the argument of the inner shell
    xargs -d '\n' -P "$jobs" -I{} bash -c 'count_one "$1"' _ {} <"$out/instances"
    while read -r instance; do
        cat "$out/$(printf '%s' "$instance" | tr '/:' '__').tsv"
    done <"$out/instances" >"$out/results.tsv"
fi

awk -F '\t' -v markdown="$markdown" '
function family(name,    part, n, i, key) {
    n = split(name, part, "/")
    key = part[1] "/" (part[2] ~ /:/ ? substr(part[2], 1, index(part[2], ":")) : "") "*"
    for (i = 3; i <= n; ++i)
        key = key "/" part[i]
    return key
}
function size(name,    part) {
    split(name, part, "/")
    sub(/.*:/, "", part[2])
    return part[2] + 0
}
function grouped(n,    text) {
    text = sprintf("%d", n)
    while (text ~ /[0-9][0-9][0-9][0-9]/)
        sub(/[0-9][0-9][0-9]($|,)/, ",&", text)
    return text
}
function millions(x) {
    return x <= 0 ? "failed" : x < 1e9 ? sprintf("%.3g M", x / 1e6) : grouped(x / 1e6 + 0.5) " M"
}
function exponent(i1, i2, s1, s2) {
    return (i1 > 0 && i2 > 0) ? sprintf("%.2f", log(i2 / i1) / log(s2 / s1)) : "-"
}
{
    key = family($1)
    if (!(key in count))
        order[++families] = key
    n = ++count[key]
    sizes[key, n] = size($1)
    per[key, n] = $2 > 0 ? $3 / $2 : 0
}
END {
    if (!markdown)
        printf "%-52s %-22s %-30s %s\n", "family", "sizes", "instructions per iteration",
               "exponent (steps)"
    for (f = 1; f <= families; ++f) {
        key = order[f]
        n = count[key]
        s = i = steps = ""
        for (k = 1; k <= n; ++k) {
            s = s (k > 1 ? ", " : "") grouped(sizes[key, k])
            i = i (k > 1 ? ", " : "") millions(per[key, k])
            if (k > 1)
                steps = steps (k > 2 ? ", " : "") \
                        exponent(per[key, k - 1], per[key, k], sizes[key, k - 1], sizes[key, k])
        }
        overall = exponent(per[key, 1], per[key, n], sizes[key, 1], sizes[key, n])
        if (markdown)
            printf "| `%s` | %s | %s | %s | %s |\n", key, s, i, overall, steps
        else
            printf "%-52s %-22s %-30s %s (%s)\n", key, s, i, overall, steps
    }
}' "$out/results.tsv"
