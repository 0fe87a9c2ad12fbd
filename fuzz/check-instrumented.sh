#!/usr/bin/env bash
# Fails unless every object of the static libraries named carries AddressSanitizer's checks and
# libFuzzer's coverage: a fuzzer finds memory faults only in code built with them.
# Usage: check-instrumented.sh LIBRARY.a...
set -euo pipefail
if (($# == 0)); then
  echo "check-instrumented: no libraries named" >&2
  exit 2
fi
bad=0
objects=0
for lib in "$@"; do
  # "archive.a:member.o: symbol" lines; a member that defines code must refer to both.
  listing="$(nm -A "$lib" 2>/dev/null || true)"
  while read -r member; do
    [[ -z "$member" ]] && continue
    lines="$(grep -F "$lib:$member:" <<<"$listing")"
    grep -qE ' [TtW] ' <<<"$lines" || continue
    objects=$((objects + 1))
    missing=()
    grep -q ' U __asan_' <<<"$lines" || missing+=(AddressSanitizer)
    grep -qE ' U __sanitizer_cov_|__sancov_' <<<"$lines" || missing+=(coverage)
    if ((${#missing[@]})); then
      echo "check-instrumented: $(basename "$lib")($member) lacks ${missing[*]}"
      bad=1
    fi
  done < <(ar t "$lib")
done
if ((bad)); then exit 1; fi
echo "check-instrumented: $objects objects in $# libraries carry AddressSanitizer and coverage"
