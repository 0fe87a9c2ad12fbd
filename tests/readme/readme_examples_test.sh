#!/usr/bin/env bash
# Runs the README's shell examples as written: every fenced block opened with "```sh test".
# Each line of such a block is a command, run from a scratch folder that looks like the
# repository after ./run (build/default is the build tree under test, ./run starts its galley
# without building again). Lines starting with "# " right below a command are its expected
# standard output, line for line. Every command must exit 0.
# Usage: readme_examples_test.sh README.md BUILD_DIR
set -uo pipefail
readme="$1" build="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
ln -s "$build" "$work/build/default"
cat >"$work/run" <<RUN
#!/usr/bin/env bash
exec "$build/apps/galley/galley" "\$@"
RUN
chmod +x "$work/run"

# One record per command: the command, then its expected lines, separated by a 0x1F byte.
commands="$work/commands"
awk -v sep=$'\x1f' '
  /^```sh test[[:space:]]*$/ { inblock = 1; next }
  inblock && /^```/ { if (cmd != "") print cmd expect; cmd = ""; expect = ""; inblock = 0; next }
  inblock && /^# / { if (cmd != "") expect = expect sep substr($0, 3); next }
  inblock && /^[[:space:]]*$/ { next }
  inblock { if (cmd != "") print cmd expect; cmd = $0; expect = ""; next }
' "$readme" >"$commands"

count=0 failed=0
while IFS=$'\x1f' read -r -a fields; do
  command="${fields[0]}"
  expected=("${fields[@]:1}")
  count=$((count + 1))
  out="$work/out" err="$work/err"
  (cd "$work" && bash -o pipefail -c "$command") >"$out" 2>"$err" </dev/null
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL ($status): $command"
    head -20 "$err"
    failed=$((failed + 1))
    continue
  fi
  if [[ ${#expected[@]} -gt 0 ]]; then
    if ! diff <(printf '%s\n' "${expected[@]}") "$out" >"$work/diff"; then
      echo "FAIL (output): $command"
      cat "$work/diff"
      failed=$((failed + 1))
      continue
    fi
  fi
  echo "ok: $command"
done <"$commands"

if [[ $count -eq 0 ]]; then
  echo "FAIL: no \`\`\`sh test blocks in $readme"
  exit 1
fi
echo "$count README commands, $failed failed"
[[ $failed -eq 0 ]]
