#!/usr/bin/env bash
# One kitchen end to end, as a person runs the program: played twice with one seed, it reaches the
# session's end both times, its summary says SUMMARY (a fixed string) and its log has a line that
# LOG_LINE (a grep pattern) matches, and the two runs write the same log (standard error) and the
# same trace, byte for byte, after the same frames and game time.
# Usage: play_kitchen_test.sh GALLEY SEED SUMMARY LOG_LINE [GALLEY OPTION...]
set -uo pipefail
galley="$1" seed="$2" summary="$3" log_line="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for run in 1 2; do
  "$galley" --seed "$seed" --trace "$work/trace$run" "$@" >"$work/out$run" 2>"$work/err$run"
  status=$?
  [ "$status" -eq 0 ] || fail "run $run exited $status: $(cat "$work/out$run"; tail -20 "$work/err$run")"
  grep -q '^galley: the session reached its end after ' "$work/out$run" ||
    fail "run $run did not reach the session's end: $(cat "$work/out$run")"
done
grep -qF -- "$summary" "$work/out1" || fail "the summary does not say '$summary': $(cat "$work/out1")"
grep -q -- "$log_line" "$work/err1" || fail "no log line matches '$log_line': $(head -40 "$work/err1")"
# The log as the program writes it: each line with its game time or 'shutdown' and its level.
grep -q '^\[shutdown Info\] ' "$work/err1" || fail "no shutdown line: $(tail "$work/err1")"

# What depends on the machine (the wall time, where the embedded relay listens) is on standard
# output, which is not compared but for the frames and the game time.
cmp -s "$work/err1" "$work/err2" || fail "the logs differ: $(diff "$work/err1" "$work/err2" | head)"
cmp -s "$work/trace1" "$work/trace2" || fail "the traces differ: $(diff "$work/trace1" "$work/trace2" | head)"
played() { grep -o 'frames: [0-9]*; simulated [0-9.]* s' "$1"; }
[ -n "$(played "$work/out1")" ] || fail "no frames in the summary: $(cat "$work/out1")"
[ "$(played "$work/out1")" = "$(played "$work/out2")" ] ||
  fail "the runs played differently: $(played "$work/out1") and $(played "$work/out2")"
echo "ok: $(played "$work/out1"), $(wc -l <"$work/err1") log lines the same twice"
