#!/bin/sh
# The include arrows run one way: app/ composes the program and nothing
# includes it; ui/ uses capture/, config/ and platform/; capture/ and config/
# use platform/ only; platform/ uses nothing of ours. Within a folder the
# modules (a .h and its .cpp) form no cycle.
# Usage: layering_test.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
folders="app ui capture config platform"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One pass over every source: an arrow to a folder the file may not use is
# named at once; the arrows between modules of one folder go to a file of
# that folder's edges, for tsort, which names a cycle if there is one.
for folder in $folders; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    if [ -f "$file" ]; then echo "$file"; fi
  done
done | awk -v work="$work" '
  BEGIN {
    allowed["app"] = " app ui capture config platform "
    allowed["ui"] = " ui capture config platform "
    allowed["capture"] = " capture config platform "
    allowed["config"] = " config platform "
    allowed["platform"] = " platform "
  }
  {
    file = $0
    split(file, part, "/"); folder = part[1]
    module = part[2]; sub(/\.[a-z]*$/, "", module)
    edges = work "/" folder
    print module, module >> edges
    while ((getline line < file) > 0) {
      if (line !~ /^#include "[a-z_]*\//) continue
      used = line; sub(/^#include "/, "", used); sub(/\/.*/, "", used)
      if (index(allowed[folder], " " used " ") == 0) {
        if (!((file, used) in told)) print "FAIL: " file " includes from " used "/"
        told[file, used] = 1
      } else if (used == folder) {
        to = line; sub(/^#include "[a-z_]*\//, "", to); sub(/\.h".*/, "", to)
        if (to != module) print module, to >> edges
      }
    }
    close(file)
  }' >"$work/arrows"
if [ -s "$work/arrows" ]; then
  cat "$work/arrows"
  failed=1
fi

for folder in $folders; do
  [ -f "$work/$folder" ] || continue
  if ! tsort <"$work/$folder" >/dev/null 2>"$work/cycle"; then
    echo "FAIL: the modules of $folder/ include each other:"
    sed 's/^tsort: \(-: \)\{0,1\}/  /' "$work/cycle"
    failed=1
  fi
done

[ "$failed" = 0 ] && echo "every include runs one way: app -> ui -> capture, config -> platform"
exit "$failed"
