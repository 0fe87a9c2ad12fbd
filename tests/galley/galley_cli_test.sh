#!/usr/bin/env bash
# The galley program as a person runs it. Usage: galley_cli_test.sh CASE GALLEY GALLEY_REMOTE
set -uo pipefail
case_name="$1" galley="$2" remote="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# (Each kitchen played to its end, twice with one seed for the same log, is play_kitchen_test.sh.)
case "$case_name" in
  log-level)
    "$galley" --seed 32 --seconds 1 --log-level warning >"$work/out" 2>"$work/err"
    [ "$?" -eq 1 ] || fail "a session cut short must exit 1"
    grep -q '\[.*Info\]' "$work/err" && fail "info lines shown at --log-level warning: $(head "$work/err")"
    "$galley" --seed 32 --seconds 1 --quiet >"$work/out" 2>"$work/err"
    [ -s "$work/err" ] && fail "--quiet still logs: $(head "$work/err")"
    grep -q 'the session did not reach its end after 1.00 s' "$work/out" ||
      fail "summary without the short session: $(cat "$work/out")"
    grep -q '^  ingredients:' "$work/out" || fail "summary without the ingredients: $(cat "$work/out")"
    ;;
  usage)
    "$galley" --help >"$work/out" 2>"$work/err" || fail "--help exits $?"
    grep -q '^usage: galley' "$work/out" || fail "--help prints no usage on standard output"
    [ -s "$work/err" ] && fail "--help writes to standard error"
    for bad in "--seconds" "--seconds=0x10" "--frobnicate" "--quiet=1"; do
      "$galley" $bad >"$work/out" 2>"$work/err"
      status=$?
      [ "$status" -eq 2 ] || fail "$bad exits $status, not 2"
      [ -s "$work/out" ] && fail "$bad writes to standard output"
      grep -q '^usage: galley' "$work/err" || fail "$bad prints no usage on standard error"
    done
    "$galley" --seconds >/dev/null 2>"$work/err"
    grep -q 'missing value for --seconds' "$work/err" || fail "the missing value is not named"
    ;;
  no-bot)
    # Without the scripted participant the room code and the join command are printed; the
    # command, run as printed, joins the room and the session plays on (for 8 s on the wall clock
    # here: cut short, it exits 1).
    "$galley" --no-bot --seed 33 --seconds 8 >"$work/out" 2>"$work/err" &
    game=$!
    command=""
    for _ in $(seq 1 100); do
      command="$(grep -A1 'join with' "$work/out" | tail -n +2 | sed 's/^ *//')"
      [ -n "$command" ] && break
      sleep 0.1
    done
    [ -n "$command" ] || { kill "$game"; fail "no join command printed: $(cat "$work/out")"; }
    case "$command" in
      "$(realpath "$remote") --server 127.0.0.1:"*" --room "????????) ;;
      *) kill "$game"; fail "unexpected command: $command" ;;
    esac
    grep -q '^galley: room code [34679CDFHJKMNPQRTVWX]\{8\}$' "$work/out" || fail "no room code line"
    # What a person would type once the kitchen is open (its remote control says so in the log).
    typed() {
      for _ in $(seq 1 200); do
        grep -q 'Initialized event_set_temperature_oven' "$work/err" && break
        sleep 0.05
      done
      printf 'oven 220\nlight 0.5\n'
    }
    typed | eval "$command" >"$work/remote.out" 2>"$work/remote.err" ||
      fail "the printed command failed: $(cat "$work/remote.err")"
    wait "$game"
    status=$?
    [ "$status" -eq 1 ] || fail "galley exited $status: $(tail "$work/out" "$work/err")"
    grep -q 'room_player_joined: 2' "$work/err" || fail "the game did not hear the join"
    grep -q 'Temperature of oven was updated: 220' "$work/err" || fail "the typed oven command did not arrive"
    grep -q 'frames: 720;' "$work/out" || fail "not 8 s played: $(tail "$work/out")"
    grep -q 'a remote participant joined' "$work/out" || fail "the join is not reported"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
