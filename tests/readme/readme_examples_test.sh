#!/usr/bin/env bash
# Runs the documentation's shell examples as written: every fenced block opened with "```sh test"
# in README.md and in every .md file under docs/. Each line of such a block is a command, run from
# a scratch folder that looks like the repository after ./run (build/default is the build tree
# under test, ./run starts its galley without building again). Lines starting with "# " right
# below a command are its expected standard output, line for line. Every command must exit 0.
# A failure names the file, the line the block opens on and the block's number in its file.
# Usage: readme_examples_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir="$(cd "$1" && pwd)" build="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
ln -s "$build" "$work/build/default"
cat >"$work/run" <<RUN
#!/usr/bin/env bash
exec "$build/apps/galley/galley" "\$@"
RUN
chmod +x "$work/run"

# The README first, then docs/ in the order of the paths, so the report reads like the docs.
docs=()
[[ -f "$source_dir/README.md" ]] && docs+=(README.md)
if [[ -d "$source_dir/docs" ]]; then
  while IFS= read -r -d '' doc; do docs+=("${doc#"$source_dir"/}"); done \
    < <(find "$source_dir/docs" -name '*.md' -type f -print0 | LC_ALL=C sort -z)
fi

# One record per command: where its block is (file, line of the opening fence, number of the
# block in its file), the command, then its expected lines, all separated by 0x1F bytes.
commands="$work/commands"
: >"$commands"
for doc in "${docs[@]}"; do
  awk -v sep=$'\x1f' -v file="$doc" '
    function flush() { if (cmd != "") print file sep start sep block sep cmd expect; cmd = ""; expect = "" }
    /^```sh test[[:space:]]*$/ { inblock = 1; start = NR; block++; next }
    inblock && /^```/ { flush(); inblock = 0; next }
    inblock && /^# / { if (cmd != "") expect = expect sep substr($0, 3); next }
    inblock && /^[[:space:]]*$/ { next }
    inblock { flush(); cmd = $0; next }
    END { if (inblock) { flush(); print "unclosed" sep start sep block sep file > "/dev/stderr" } }
  ' "$source_dir/$doc" >>"$commands" 2>>"$work/unclosed"
done

count=0 failed=0
while IFS=$'\x1f' read -r -a fields; do
  file="${fields[0]}" line="${fields[1]}" block="${fields[2]}" command="${fields[3]}"
  expected=("${fields[@]:4}")
  where="$file, the block at line $line (block $block)"
  count=$((count + 1))
  out="$work/out" err="$work/err"
  (cd "$work" && bash -o pipefail -c "$command") >"$out" 2>"$err" </dev/null
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL ($status) in $where: $command"
    head -20 "$err"
    failed=$((failed + 1))
    continue
  fi
  if [[ ${#expected[@]} -gt 0 ]]; then
    if ! diff <(printf '%s\n' "${expected[@]}") "$out" >"$work/diff"; then
      echo "FAIL (output) in $where: $command"
      cat "$work/diff"
      failed=$((failed + 1))
      continue
    fi
  fi
  echo "ok: $file:$line: $command"
done <"$commands"

# A block left open would swallow the text after it, so it fails rather than passing unseen.
while IFS=$'\x1f' read -r _ line block file; do
  echo "FAIL (unclosed) in $file, the block at line $line (block $block): no closing \`\`\`"
  failed=$((failed + 1))
done <"$work/unclosed"

if [[ $count -eq 0 ]]; then
  echo "FAIL: no \`\`\`sh test blocks in README.md or docs/ of $source_dir"
  exit 1
fi
echo "$count commands in ${#docs[@]} files, $failed failed"
[[ $failed -eq 0 ]]
