#!/usr/bin/env bash
# The two documentation checks on small made-up trees: what they report, and that they fail when
# they should. Usage: docs_checks_self_test.sh TESTS_README_DIR
set -uo pipefail
here="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a check and keeps its status and output; the rest asks about them.
check() {
  output="$("$@" 2>&1)"
  status=$?
}
expect_status() {
  if [[ "$1" == nonzero ]]; then
    [[ $status -ne 0 ]] || fail "$2: exited 0"
  else
    [[ $status -eq "$1" ]] || fail "$2: exited $status, not $1"
  fi
}
expect_line() {
  grep -qxF -- "$1" <<<"$output" || fail "$2: no line '$1' in:"$'\n'"$output"
}

# --- the examples: a tree whose blocks pass, fail, print the wrong thing or stay open ---------
tree="$work/examples" build="$work/build"
mkdir -p "$tree/docs/guide" "$build"
cat >"$tree/README.md" <<'EOF'
# Title

```sh test
echo hello
# hello
test -d build/default
```

```sh
false   # not marked: never run
```
EOF
cat >"$tree/docs/guide/page.md" <<'EOF'
# Page

```sh test
true
```

Text between the blocks.

```sh test
echo one
exit 3
```
EOF
cat >"$tree/docs/other.md" <<'EOF'
```sh test
printf 'a\nb\n'
# a
# c
```

```sh test
true
EOF
check "$here/readme_examples_test.sh" "$tree" "$build"
expect_status nonzero "a failing block"
expect_line "ok: README.md:3: echo hello" "a block whose output matches"
expect_line "ok: README.md:3: test -d build/default" "the scratch folder's build/default"
expect_line "ok: docs/guide/page.md:3: true" "a page in a folder under docs/"
expect_line "ok: docs/guide/page.md:9: echo one" "a command before the failing one"
expect_line "FAIL (3) in docs/guide/page.md, the block at line 9 (block 2): exit 3" \
  "a command that fails"
expect_line "FAIL (output) in docs/other.md, the block at line 1 (block 1): printf 'a\nb\n'" \
  "output that differs"
expect_line "FAIL (unclosed) in docs/other.md, the block at line 7 (block 2): no closing \`\`\`" \
  "a block left open"
expect_line "7 commands in 3 files, 3 failed" "the summary"
grep -q 'false' <<<"$(grep '^ok\|^FAIL' <<<"$output")" && fail "an unmarked block was run"

mkdir -p "$work/plain/docs"
printf '# Nothing to run\n\n```sh\ntrue\n```\n' >"$work/plain/README.md"
check "$here/readme_examples_test.sh" "$work/plain" "$build"
expect_status 1 "no marked blocks"

printf '```sh test\ntrue\n```\n' >"$work/plain/docs/only.md"
check "$here/readme_examples_test.sh" "$work/plain" "$build"
expect_status 0 "every block passing"
expect_line "1 commands in 2 files, 0 failed" "the summary of a passing tree"

# --- the links: every kind of target, good and broken ----------------------------------------
tree="$work/links"
mkdir -p "$tree/docs/screenshots"
: >"$tree/docs/picture.png"
: >"$tree/docs/screenshots/shot.png"
cat >"$tree/README.md" <<'EOF'
# Galley

## The two commands

See [the guide](docs/guide.md), [its settings](docs/guide.md#settings-and-limits),
![a picture](docs/picture.png "a title") and [this](#the-two-commands).
[Elsewhere](https://example.org/x) is not checked, nor `[code](nowhere.md)`.

```
[in a block](nowhere.md)
```
EOF
cat >"$tree/docs/guide.md" <<'EOF'
# The guide

## Settings and limits

## `--flag`, the option

![shot](screenshots/shot.png) [back](../README.md#galley) [flag](#--flag-the-option)
EOF
check "$here/docs_links_test.sh" "$tree"
expect_status 0 "good links"
expect_line "7 links in 2 files, 0 broken" "the summary of good links"

cat >>"$tree/docs/guide.md" <<'EOF'
[gone](missing.md) ![gone too](screenshots/missing.png)
[no such part](../README.md#nowhere) [not a page](picture.png#part)
EOF
check "$here/docs_links_test.sh" "$tree"
expect_status nonzero "broken links"
expect_line "FAIL docs/guide.md:8: missing.md: no such file" "a missing page"
expect_line "FAIL docs/guide.md:8: screenshots/missing.png: no such file" "a missing picture"
expect_line "FAIL docs/guide.md:9: ../README.md#nowhere: no heading #nowhere in docs/../README.md" \
  "a missing heading"
expect_line "FAIL docs/guide.md:9: picture.png#part: no heading #part in docs/picture.png" \
  "a heading in a file that is no page"
expect_line "11 links in 2 files, 4 broken" "the summary of broken links"

if [[ $failures -ne 0 ]]; then
  echo "$failures checks failed"
  exit 1
fi
echo "every check passed"
