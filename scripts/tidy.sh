#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over our own sources in the compile database of
# build/default, which `./test` writes (configuring it is enough). Exits nonzero on any finding.
#   scripts/tidy.sh          every source of ours: protocol/, engine/, game/, apps/, tools/, tests/,
#                            bench/ and fuzz/
#   scripts/tidy.sh --lib    protocol/, engine/, game/, apps/ and tools/ only
#   scripts/tidy.sh FILE...  those sources alone, one run each
# TIDY_JOBS sets the parallel runs (default: every core).
#
# Sources compiled with the same flags are checked together, one run per group that includes
# them one after the other, as a unity build does: the headers they share are parsed and checked
# once rather than once per source, and every finding in each source is still reported (their
# folders are in the header filter of .clang-tidy). A group is the libraries and programs of
# protocol/, engine/, game/ and apps/, or the test executables of one folder of tests/, or the
# benchmarks; a fuzz target stays alone. Where a group's sources do not compile together (two of
# them define one name), its targets are checked one by one instead. The build's own unity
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

if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: $build/compile_commands.json is missing; run ./test first" >&2
  exit 2
fi
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy not found (scripts/setup.sh installs it)" >&2; exit 2; }

# The compile database holds GCC's flags; clang does not know some of its warnings.
# clang 14 cannot instantiate std::ranges::subrange over GCC 12's library, which the fast list's
# enumerator test does; GCC builds and runs it.
# The test targets' precompiled headers are GCC's, which clang cannot read: tidy runs on a copy of
# the database without them (every source includes what it uses).
tidy_db="$build/tidy"
rm -rf "$tidy_db"
mkdir -p "$tidy_db/units"
exec python3 - "$build/compile_commands.json" "$root" "$dirs" "$tidy_db" "$jobs" "${only[@]}" <<'PY'
import concurrent.futures, json, os, re, shlex, subprocess, sys
db, root, dirs, out, jobs = sys.argv[1:6]
only = set(sys.argv[6:])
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

def group_of(path, target):
    parts = path[len(root) + 1:].split("/")
    if parts[0] in libraries:
        return "libraries"
    if parts[0] == "tests":
        return "/".join(parts[:2])
    if parts[0] == "bench":
        return "bench"
    return target

# (directory, group, flags) -> {target: [sources]}
groups = {}
for entry in json.load(open(db)):
    words = shlex.split(entry["command"])
    source = entry["file"]
    output = entry.get("output", "")
    if not output and "-o" in words:
        output = words[words.index("-o") + 1]
    target = output.split(".dir/")[0] if ".dir/" in output else output
    flags = tuple(flags_of(words, source))
    sources = [source]
    if "/Unity/unity_" in source:
        sources = [m.group(1) for m in map(included.match, open(source)) if m]
    for path in sources:
        path = os.path.normpath(os.path.join(entry["directory"], path))
        if not own.match(path) or path in skip or (only and path not in only):
            continue
        key = (entry["directory"], path if only else group_of(path, target), flags)
        targets = groups.setdefault(key, {})
        if path not in targets.setdefault(target, []):
            targets[target].append(path)
if not groups:
    sys.exit(f"tidy: no sources of ours in {db}")

entries = []
def unit(directory, flags, paths, name):
    """The file one run checks: the source itself, or one that includes each of them."""
    if len(paths) == 1:
        file = paths[0]
    else:
        file = f"{out}/units/{len(entries):03d}_{re.sub(r'[^A-Za-z0-9_]+', '_', name)}.cpp"
        with open(file, "w") as f:
            f.write("// Sources checked in one clang-tidy run.\n")
            for path in paths:
                f.write(f'#include "{path}"  // NOLINT(bugprone-suspicious-include)\n')
    entries.append({"directory": directory, "file": file,
                    "command": shlex.join(list(flags) + ["-c", file])})
    return file

runs = []  # (sources, the file of the whole group, [each of its targets' files] if more than one)
for (directory, name, flags), targets in groups.items():
    paths = [p for target_paths in targets.values() for p in target_paths]
    whole = unit(directory, flags, paths, name)
    alone = [unit(directory, flags, t_paths, os.path.basename(t)) for t, t_paths in targets.items()]
    runs.append((len(paths), whole, alone if len(alone) > 1 else []))
json.dump(entries, open(out + "/compile_commands.json", "w"), indent=1)

def tidy(file):
    done = subprocess.run(["clang-tidy", "-quiet", "-p", out, "-extra-arg=-Wno-unknown-warning-option",
                           file], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr

def check(run):
    _, whole, alone = run
    status, text = tidy(whole)
    if status != 0 and alone and "[clang-diagnostic-error]" in text:
        # Its sources do not compile as one: each target on its own.
        results = [tidy(file) for file in alone]
        status = max(s for s, _ in results)
        text = (f"tidy: the sources of {whole} do not compile as one (two of them define one "
                "name?); checked target by target\n" + "".join(t for _, t in results))
    return status, text

status = 0
# The largest groups first, so that no long run is left for the end alone.
runs.sort(key=lambda run: -run[0])
with concurrent.futures.ThreadPoolExecutor(int(jobs)) as pool:
    for code, text in pool.map(check, runs):
        # clang-tidy's count of the warnings it did not show (system headers) is noise.
        text = "\n".join(l for l in text.splitlines() if not re.match(r"^\d+ warnings? generated\.$", l))
        if text.strip():
            print(text, flush=True)
        status = max(status, code)
print(f"tidy: {sum(run[0] for run in runs)} sources in {len(runs)} runs: "
      f"{'findings above' if status else 'no findings'}")
sys.exit(1 if status else 0)
PY
