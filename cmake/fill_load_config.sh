#!/bin/sh
# Points a MinGW-linked program's load-configuration directory at its
# _load_config_used structure (app/load_config.cpp), as MSVC's linker does:
# GNU ld 2.40 leaves that directory empty.
# Usage: fill_load_config.sh OBJDUMP PROGRAM.exe LINKER.map
set -eu
objdump=$1 exe=$2 map=$3

# Where the linker put the structure, as an address in the loaded image.
address=$(sed -n 's/^ *0x\([0-9a-fA-F]*\) *_*load_config_used$/\1/p' "$map" | head -n 1)
[ -n "$address" ] || { echo "$0: no _load_config_used in $map" >&2; exit 1; }
base=$("$objdump" -p "$exe" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
rva=$((0x$address - 0x$base))

# The structure's first field is its size: read it from the section holding it.
offset=
sections=$("$objdump" -h "$exe" | grep -E '^ +[0-9]+ ')
while read -r _ _ size vma _ file _; do
  start=$((0x$vma - 0x$base))
  if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + 0x$size)) ]; then
    offset=$((0x$file + rva - start))
    break
  fi
done <<SECTIONS
$sections
SECTIONS
[ -n "$offset" ] || { echo "$0: the structure lies in no section of $exe" >&2; exit 1; }
size=$(od -An -tu4 -j "$offset" -N 4 "$exe" | tr -d ' ')

# The data directories follow the optional header's fixed part: 96 bytes in
# a 32-bit program (magic 0x10b), 112 in a 64-bit one; the load
# configuration is entry 10, of 8 bytes each.
pe=$(od -An -tu4 -j 60 -N 4 "$exe" | tr -d ' ')
magic=$(od -An -tu2 -j $((pe + 24)) -N 2 "$exe" | tr -d ' ')
if [ "$magic" = 267 ]; then fixed=96; else fixed=112; fi
entry=$((pe + 24 + fixed + 10 * 8))

# Two little-endian 32-bit numbers, written in place.
le32() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
{ le32 "$rva"; le32 "$size"; } | dd of="$exe" bs=1 seek="$entry" conv=notrunc status=none
