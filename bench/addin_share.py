#!/usr/bin/env python3
"""The add-in's share of the instructions of a benchmark, from a callgrind profile.

    valgrind --tool=callgrind --callgrind-out-file=OUT build/bench/olvek_bench \
        --benchmark_filter='BM_SortOperations/1000$' --benchmark_min_time=0.001
    bench/addin_share.py OUT olvek::SortOperations

Total: the instructions of ROOT with everything it calls. Host: the instructions of the calls
that the add-in's functions make into the simulated host (with everything those call). The
add-in's share is what is left of the total, the runtime library it calls included.
"""
import re
import sys


def parse(path):
    names = {}
    inclusive_calls = []  # (caller, callee, inclusive instructions)
    self_cost = {}
    caller = callee = None
    pending_call = False

    def name_of(spec):
        m = re.match(r"\((\d+)\)(?: (.*))?", spec)
        if not m:
            return spec
        if m.group(2) is not None:
            names[m.group(1)] = m.group(2)
        return names.get(m.group(1), spec)

    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("fn="):
                caller = name_of(line[3:])
            elif line.startswith("cfn="):
                callee = name_of(line[4:])
            elif line.startswith("calls="):
                pending_call = True
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if pending_call:
                    inclusive_calls.append((caller, callee, cost))
                    pending_call = False
                else:
                    self_cost[caller] = self_cost.get(caller, 0) + cost
    return inclusive_calls, self_cost


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    calls, _ = parse(sys.argv[1])
    root = sys.argv[2]
    total = sum(c for a, b, c in calls if root in b and root not in a)
    host = sum(c for a, b, c in calls if "olvek::" in a and "hostsim::" in b)
    if total == 0:
        sys.exit("no calls of " + root)
    print(f"{root}: {total:,} instructions, host {host:,}, "
          f"add-in {total - host:,} ({100.0 * (total - host) / total:.1f} %)")


if __name__ == "__main__":
    main()
