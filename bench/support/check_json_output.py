#!/usr/bin/env python3
"""Runs a benchmark with --benchmark_format=json and checks that its standard output is the JSON
report and nothing else: it parses, lists at least one benchmark and none that failed.

Usage: check_json_output.py BENCHMARK [ARGUMENTS...]
"""
import json
import subprocess
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    command = [argv[1], "--benchmark_format=json", *argv[2:]]
    # Standard error passes through: the benchmarks log there, and it shows when this fails.
    run = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=False)
    if run.returncode != 0:
        print(f"{' '.join(command)} exited with {run.returncode}", file=sys.stderr)
        return 1
    try:
        report = json.loads(run.stdout)
    except json.JSONDecodeError as error:
        lines = run.stdout.splitlines()
        around = "\n".join(lines[max(0, error.lineno - 3):error.lineno + 2])
        print(f"standard output is not JSON: {error}\n{around}", file=sys.stderr)
        return 1
    benchmarks = report.get("benchmarks") or []
    if not benchmarks:
        print("the report lists no benchmark: the filter matched none", file=sys.stderr)
        return 1
    failed = [b["name"] for b in benchmarks if b.get("error_occurred")]
    if failed:
        print(f"failed, so not checked: {', '.join(failed)}", file=sys.stderr)
        return 1
    print(f"{len(benchmarks)} benchmark(s), output parses")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
