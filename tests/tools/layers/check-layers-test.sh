#!/usr/bin/env bash
# The layer check on its fixture: high's include of low passes, low's include
# of high is the one line reported, and the check fails.
#   check-layers-test.sh CHECK_SCRIPT FIXTURE_DIR
set -uo pipefail
check="$1" fixture="$2"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
cmake -S "$fixture" -B "$build" -G Ninja >/dev/null || exit 1
output="$("$check" "$build" 2>/dev/null)"
status=$?
expected="src/low/Low.cpp:3 includes header of high, which low does not link"
if [ "$status" -ne 1 ] || [ "$output" != "$expected" ]; then
  echo "expected status 1 and: $expected"
  echo "got status $status and: $output"
  exit 1
fi
echo "the offending include alone was reported"
