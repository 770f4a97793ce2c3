#!/bin/sh
# compare_builds.sh FILE1 FILE2: exits 0 when the two are byte for byte the
# same; otherwise names the first difference and exits 1. For an exe, where
# the byte lies (the header, or which section); for a zip, the first entry
# that differs, or that the zip's own records do (names, order, dates).
# Needs cmp, and objdump or unzip for the details; builds nothing.
set -eu
a=$1 b=$2
for f in "$a" "$b"; do [ -f "$f" ] || { echo "no $f" >&2; exit 2; }; done
first=$(cmp "$a" "$b" 2>&1) && exit 0
echo "$first"
case $a in
*.exe)
  # Where each differing byte lies, by the section table (each section's size
  # and file offset): the first in the headers, and the first in a section.
  # cmp -l counts from 1.
  objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
  sections=$("$objdump" -h "$a" 2>/dev/null | grep -E '^ *[0-9]+ ') || sections=
  where() {
    place="the headers (the PE header holds the link time stamp and the checksum)"
    before=-1
    while read -r _ name size _ _ off _; do
      [ -n "$name" ] && [ $((0x$off)) -gt 0 ] || continue  # .bss has no bytes in the file
      end=$((0x$off + 0x$size))
      if [ "$1" -ge $((0x$off)) ] && [ "$1" -lt "$end" ]; then
        place="section $name, $(printf 0x%x $(($1 - 0x$off))) bytes into it"
        break
      elif [ "$1" -ge "$end" ] && [ "$end" -gt "$before" ]; then
        before=$end
        place="the padding after section $name"
      fi
    done <<SECTIONS
$sections
SECTIONS
    echo "$place"
  }
  seen=
  for at in $(cmp -l "$a" "$b" 2>/dev/null | awk '{ print $1 - 1 }' | head -n 4096); do
    place=$(where "$at")
    case $place in "the headers"*) kind=headers ;; *) kind=sections ;; esac
    case " $seen " in *" $kind "*) continue ;; esac
    seen="$seen $kind"
    echo "  at file offset $(printf 0x%x "$at"): $place"
    [ "$kind" = sections ] && break
  done
  echo "  $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ"
  ;;
*.zip)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/a" "$work/b"
  unzip -q "$a" -d "$work/a" && unzip -q "$b" -d "$work/b"
  if [ "$(unzip -Z1 "$a")" != "$(unzip -Z1 "$b")" ]; then
    echo "  the entries differ: $(unzip -Z1 "$a" | tr '\n' ' ')/ $(unzip -Z1 "$b" | tr '\n' ' ')"
  else
    for entry in $(unzip -Z1 "$a"); do
      cmp -s "$work/a/$entry" "$work/b/$entry" || { echo "  first entry that differs: $entry"; exit 1; }
    done
    echo "  every entry is the same: the zip's own records differ (dates, attributes or order)"
    unzip -Z -l "$a" | sed 's/^/  1: /'
    unzip -Z -l "$b" | sed 's/^/  2: /'
  fi
  ;;
esac
exit 1
