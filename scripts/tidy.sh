#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over our own sources in the compile database of
# build/default, which `./test` writes (configuring it is enough). Exits nonzero on any finding.
#   scripts/tidy.sh          every source of ours: protocol/, engine/, game/, apps/, tools/, tests/,
#                            bench/ and fuzz/
#   scripts/tidy.sh --lib    protocol/, engine/, game/, apps/ and tools/ only
#   scripts/tidy.sh FILE...  those sources alone, one run each
# TIDY_JOBS sets the parallel runs (default: every core). TIDY_UNIT sets how many sources share a
# run at most (default 64; 1 runs each source on its own).
#
# Sources compiled with the same flags are checked together: those of one test, benchmark or fuzz
# executable, and those of the libraries and programs of one top folder. One run per group
# includes them one after the other, as a unity build does, so the headers they share are parsed
# and checked once rather than once per source (a library's own helpers therefore need names of
# their own within its folder, as within its target for the unity build). Every finding in them
# is still reported (their folders are in the header filter of .clang-tidy). The build's own unity
# sources are read back into the sources they include.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build/default"
dirs="protocol|engine|game|apps|tools|tests|bench|fuzz"
only=()
if [[ "${1:-}" == "--lib" ]]; then
  dirs="protocol|engine|game|apps|tools"
elif [[ "${1:-}" == "--all" ]]; then
  : # the default; kept for the callers that name it
elif [[ $# -gt 0 ]]; then
  for f in "$@"; do only+=("$(realpath "$f")"); done
fi
jobs="${TIDY_JOBS:-$(nproc)}"
unit="${TIDY_UNIT:-64}"
[[ ${#only[@]} -gt 0 ]] && unit=1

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
rm -rf "$tidy_db"
mkdir -p "$tidy_db/units"
files=$(python3 - "$build/compile_commands.json" "$root" "$dirs" "$tidy_db" "$unit" "${only[@]}" <<'PY'
import json, os, re, shlex, sys
db, root, dirs, out, unit = sys.argv[1:6]
only = set(sys.argv[6:])
unit = max(1, int(unit))
# Boost's own sources, compiled once for the programs (apps/asio): nothing in them is ours.
skip = {root + "/tests/util/FastListTest.cpp", root + "/apps/asio/AsioSources.cpp",
        root + "/apps/asio/BeastSources.cpp"}
own = re.compile(re.escape(root) + "/(" + dirs + ")/")
libraries = {"protocol", "engine", "game", "apps"}
included = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

def flags_of(words, source):
    """The command without its output, dependency file and source: what a group shares."""
    kept, i = [], 0
    while i < len(words):
        w = words[i]
        if w in ("-o", "-c", "-MT", "-MF", "-MQ") and i + 1 < len(words):
            i += 2
            continue
        if w == "-include" and i + 1 < len(words) and "cmake_pch" in words[i + 1]:
            i += 2
            continue
        if w in ("-MD", "-MMD", "-Winvalid-pch") or w == source:
            i += 1
            continue
        kept.append(w)
        i += 1
    return kept

groups, order = {}, []
for entry in json.load(open(db)):
    words = shlex.split(entry["command"])
    source = entry["file"]
    output = entry.get("output", "")
    if not output and "-o" in words:
        output = words[words.index("-o") + 1]
    target = output.split(".dir/")[0] if ".dir/" in output else output
    flags = flags_of(words, source)
    sources = [source]
    if "/Unity/unity_" in source:
        sources = [m.group(1) for m in map(included.match, open(source)) if m]
    for path in sources:
        path = os.path.normpath(os.path.join(entry["directory"], path))
        if not own.match(path) or path in skip or (only and path not in only):
            continue
        # The libraries and programs of one folder (engine/, game/, apps/, protocol/) with the same
        # flags go together; a test, benchmark or fuzz executable alone, as its own helpers may
        # share names with another's.
        top = path[len(root) + 1:].split("/")[0]
        key = (entry["directory"], top if top in libraries else target, tuple(flags))
        if key not in groups:
            groups[key] = []
            order.append(key)
        if path not in groups[key]:
            groups[key].append(path)

entries, units = [], []
for n, key in enumerate(order):
    directory, target, flags = key
    paths = groups[key]
    for start in range(0, len(paths), unit):
        chunk = paths[start:start + unit]
        if len(chunk) == 1:
            file = chunk[0]
        else:
            name = re.sub(r"[^A-Za-z0-9_]+", "_", os.path.basename(target))
            file = f"{out}/units/{n:03d}_{name}_{start // unit}.cpp"
            with open(file, "w") as f:
                f.write("// Sources of one target, checked in one clang-tidy run.\n")
                for path in chunk:
                    f.write(f'#include "{path}"  // NOLINT(bugprone-suspicious-include)\n')
        entries.append({"directory": directory, "file": file,
                        "command": shlex.join(list(flags) + ["-c", file])})
        units.append(file)
json.dump(entries, open(out + "/compile_commands.json", "w"), indent=1)
print("\n".join(units))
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
