#!/bin/sh
# Reads a linked program's load configuration back as Windows' loader finds
# it and fails when it is wrong: the header's directory entry must point at
# _load_config_used (where the linker map puts it), its size must be the
# structure's own and hold DependentLoadFlags, and that field must be
# LOAD_LIBRARY_SEARCH_SYSTEM32 (app/load_config.cpp). Nothing at run time
# under Wine shows a wrong entry, so the build checks what it wrote itself.
# The header is read through objdump's PE reader and the structure through
# its section contents, not through fill_load_config.sh's own arithmetic.
# Usage: check_load_config.sh OBJDUMP PROGRAM.exe LINKER.map
set -eu
objdump=$1 exe=$2 map=$3
fail() { echo "$0: $exe: $*" >&2; exit 1; }

expected_flags=0x0800  # LOAD_LIBRARY_SEARCH_SYSTEM32

[ -f "$map" ] || fail "no linker map $map"
address=$(sed -n 's/^ *0x\([0-9a-fA-F]*\) *_*load_config_used$/\1/p' "$map" | head -n 1)
[ -n "$address" ] || fail "$map places no _load_config_used"

header=$("$objdump" -p "$exe") || fail "objdump cannot read it"
base=$(echo "$header" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
magic=$(echo "$header" | sed -n 's/^Magic[[:space:]]*\([0-9a-fA-F]*\).*/\1/p')
entry=$(echo "$header" | sed -n 's/^Entry a \([0-9a-fA-F]*\) \([0-9a-fA-F]*\) .*/\1 \2/p')
[ -n "$base" ] && [ -n "$magic" ] && [ -n "$entry" ] || fail "objdump shows no PE header with a load configuration entry"
set -- $entry
entry_rva=$((0x$1)) entry_size=$((0x$2))
rva=$((0x$address - 0x$base))

[ "$entry_rva" != 0 ] || fail "the load configuration entry is empty"
[ "$entry_rva" = "$rva" ] ||
  fail "$(printf 'the load configuration entry points at RVA 0x%x, but _load_config_used is at 0x%x' "$entry_rva" "$rva")"

# The bytes at the entry, as objdump finds them in the sections: each dump
# line is the address, four groups of four bytes, then the same as text.
bytes=$("$objdump" -s --start-address=$((0x$base + entry_rva)) --stop-address=$((0x$base + entry_rva + entry_size)) "$exe" |
        sed -n 's/^ [0-9a-f][0-9a-f]* \(.\{35\}\).*/\1/p' | tr -d ' \n')
[ "${#bytes}" = $((2 * entry_size)) ] || fail "the entry's $entry_size bytes do not all lie in a section"

# le HEX-OFFSET BYTES: the little-endian number of BYTES bytes at that offset.
le() {
  value=0 i=$(($1 + $2))
  while [ "$i" -gt "$1" ]; do
    i=$((i - 1))
    value=$((value * 256 + 0x$(echo "$bytes" | cut -c $((2 * i + 1))-$((2 * i + 2)))))
  done
  echo "$value"
}

# DependentLoadFlags follows CSDVersion: at byte 54 of the 32-bit structure
# (magic 0x10b), at byte 78 of the 64-bit one.
if [ "$magic" = 010b ]; then flags_at=54; else flags_at=78; fi
own_size=$(le 0 4)
[ "$own_size" = "$entry_size" ] ||
  fail "the load configuration entry's size is $entry_size, the structure's own is $own_size"
[ "$entry_size" -ge $((flags_at + 2)) ] ||
  fail "the load configuration's $entry_size bytes end before DependentLoadFlags"
flags=$(le $flags_at 2)
[ "$flags" = $((expected_flags)) ] ||
  fail "$(printf 'DependentLoadFlags is 0x%04x, not 0x%04x (LOAD_LIBRARY_SEARCH_SYSTEM32)' "$flags" "$expected_flags")"
echo "load configuration of $exe: $entry_size bytes at RVA $(printf 0x%x "$rva"), DependentLoadFlags $expected_flags"
