#!/bin/sh
# cmake/check_exception_free.sh accepts this build's program and rejects,
# each with its own message, the map of a program with one function that
# throws (throwing_probe), naming the symbol and the file that refers to it;
# a map without the cross-reference table; and a missing map.
# Usage: exception_free_check_test.sh PROGRAM.map THROWING_PROBE.map
set -eu
map=$1 throwing_map=$2
check=$(cd "$(dirname "$0")/../../cmake" && pwd)/check_exception_free.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_accepted|expect_rejected CASE MAP [MESSAGE...]
expect_accepted() {
  if sh "$check" "$2" >"$work/out" 2>&1; then echo "ok: $1 accepted"
  else echo "FAIL: $1 rejected:"; cat "$work/out"; failed=1; fi
}
expect_rejected() {
  name=$1 map=$2
  shift 2
  if sh "$check" "$map" >"$work/out" 2>&1; then echo "FAIL: $name accepted"; failed=1; return; fi
  for message in "$@"; do
    grep -qF -- "$message" "$work/out" || { echo "FAIL: $name rejected without \"$message\":"; cat "$work/out"; failed=1; return; }
  done
  echo "ok: $name rejected:"; cat "$work/out"
}

sed '/^Cross Reference Table$/,$d' "$map" >"$work/no-cref.map"

expect_accepted "the program" "$map"
expect_rejected "a program that throws" "$throwing_map" "links the exception runtime" "__cxa_throw" \
  "throwing_probe.cpp.obj"
expect_rejected "a map without cross-references" "$work/no-cref.map" "has no cross-reference table"
expect_rejected "no map" "$work/absent.map" "no linker map"
exit "$failed"
