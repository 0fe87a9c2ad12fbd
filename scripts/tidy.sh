#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over our own sources in the compile database of
# build/default, which `./test` writes. Exits nonzero on any finding.
#   scripts/tidy.sh          protocol/, engine/, game/, apps/ and tools/
#   scripts/tidy.sh --all    also tests/, bench/ and fuzz/
# TIDY_JOBS sets the parallel runs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build/default"
dirs="protocol|engine|game|apps|tools"
[[ "${1:-}" == "--all" ]] && dirs="protocol|engine|game|apps|tools|tests|bench|fuzz"
jobs="${TIDY_JOBS:-$(nproc)}"

if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: $build/compile_commands.json is missing; run ./test first" >&2
  exit 2
fi

# The compile database holds GCC's flags; clang does not know some of its warnings.
extra=(-extra-arg=-Wno-unknown-warning-option)
# clang 14 cannot instantiate std::ranges::subrange over GCC 12's library, which the fast list's
# enumerator test does; GCC builds and runs it.
# The test targets' precompiled headers are GCC's, which clang cannot read: tidy runs on a copy of
# the database without them (every source includes what it uses).
tidy_db="$build/tidy"
mkdir -p "$tidy_db"
files=$(python3 - "$build/compile_commands.json" "$root" "$dirs" "$tidy_db/compile_commands.json" <<'PY'
import json, re, shlex, sys
db, root, dirs, out = sys.argv[1:]
skip = {root + "/tests/util/FastListTest.cpp"}
own = re.compile(re.escape(root) + "/(" + dirs + ")/")
entries = json.load(open(db))
for entry in entries:
    words = shlex.split(entry["command"])
    kept, i = [], 0
    while i < len(words):
        if words[i] == "-include" and i + 1 < len(words) and "cmake_pch" in words[i + 1]:
            i += 2
            continue
        if words[i] != "-Winvalid-pch":
            kept.append(words[i])
        i += 1
    entry["command"] = shlex.join(kept)
json.dump(entries, open(out, "w"), indent=1)
for entry in entries:
    path = entry["file"]
    if own.match(path) and path not in skip:
        print(path)
PY
)
if [[ -z "$files" ]]; then
  echo "tidy: no sources of ours in $build/compile_commands.json" >&2
  exit 2
fi

if command -v run-clang-tidy >/dev/null; then
  # It takes regular expressions: one anchored, escaped pattern per file.
  mapfile -t patterns < <(sed -e 's/[]\\.^$*+?(){}|[]/\\&/g' -e 's/.*/^&$/' <<<"$files")
  run-clang-tidy -quiet -p "$tidy_db" -j "$jobs" "${extra[@]}" "${patterns[@]}"
else
  # Without Debian's wrapper: the same runs through xargs.
  xargs -P "$jobs" -n 1 clang-tidy -quiet -p "$tidy_db" "${extra[@]}" <<<"$files"
fi
