#!/bin/sh
# cmake/check_load_config.sh accepts this build's program and rejects each
# kind of broken load configuration with its own message: the header's entry
# moved, emptied or sized wrong (patched into copies of the program), a
# program whose DependentLoadFlags lets imports come from any folder
# (loose_load_config_probe, filled as the product is), and a missing map.
# Usage: load_config_check_test.sh OBJDUMP PROGRAM.exe PROGRAM.map PROBE.exe PROBE.map
set -eu
objdump=$1 exe=$2 map=$3 probe=$4 probe_map=$5
check=$(cd "$(dirname "$0")/../../cmake" && pwd)/check_load_config.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_accepted|expect_rejected CASE EXE MAP [MESSAGE]
run_check() { sh "$check" "$objdump" "$2" "$3" >"$work/out" 2>&1; }
expect_accepted() {
  if run_check "$@"; then echo "ok: $1 accepted"
  else echo "FAIL: $1 rejected:"; cat "$work/out"; failed=1; fi
}
expect_rejected() {
  if run_check "$@"; then echo "FAIL: $1 accepted"; failed=1
  elif ! grep -qF "$4" "$work/out"; then echo "FAIL: $1 rejected without \"$4\":"; cat "$work/out"; failed=1
  else echo "ok: $1 rejected: $(cat "$work/out")"; fi
}

# The load configuration's entry in the header: entry 10 of the data
# directories, which follow the optional header's fixed part (96 bytes in a
# 32-bit program, 112 in a 64-bit one).
number() { od -An -tu"$3" -j "$2" -N "$3" "$1" | tr -d ' '; }
pe=$(number "$exe" 60 4)
if [ "$(number "$exe" $((pe + 24)) 2)" = 267 ]; then fixed=96; else fixed=112; fi
entry=$((pe + 24 + fixed + 10 * 8))
rva=$(number "$exe" "$entry" 4)
size=$(number "$exe" $((entry + 4)) 4)

# patched NAME OFFSET VALUE: a copy of the program with a little-endian
# 32-bit VALUE at OFFSET; prints its path.
patched() {
  cp "$exe" "$work/$1.exe"
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($3 & 255)) $(($3 >> 8 & 255)) $(($3 >> 16 & 255)) $(($3 >> 24 & 255)))" |
    dd of="$work/$1.exe" bs=1 seek="$2" conv=notrunc status=none
  echo "$work/$1.exe"
}

expect_accepted "the program" "$exe" "$map"
expect_rejected "an entry 8 bytes off" "$(patched moved "$entry" $((rva + 8)))" "$map" \
  "the load configuration entry points at RVA"
expect_rejected "an empty entry" "$(patched empty "$entry" 0)" "$map" "the load configuration entry is empty"
expect_rejected "an entry 8 bytes too long" "$(patched long $((entry + 4)) $((size + 8)))" "$map" \
  "the load configuration entry's size is $((size + 8)), the structure's own is $size"
expect_rejected "imports from any folder" "$probe" "$probe_map" \
  "DependentLoadFlags is 0x0000, not 0x0800 (LOAD_LIBRARY_SEARCH_SYSTEM32)"
expect_rejected "no map" "$exe" "$work/absent.map" "no linker map"
exit "$failed"
