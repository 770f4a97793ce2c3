#!/bin/sh
# The include arrows run one way: app/ composes the program and nothing
# includes it; ui/ uses capture/, config/ and platform/; capture/ and config/
# use platform/ only; platform/ uses nothing of ours. Within a folder the
# modules (a .h and its .cpp) form no cycle.
# Usage: layering_test.sh SOURCE_DIR
set -eu
cd "$1"
failed=0

# may_include FOLDER: the folders FOLDER's sources may include.
may_include() {
  case $1 in
    app) echo "app ui capture config platform" ;;
    ui) echo "ui capture config platform" ;;
    capture) echo "capture config platform" ;;
    config) echo "config platform" ;;
    platform) echo "platform" ;;
  esac
}

for folder in app ui capture config platform; do
  allowed=$(may_include "$folder")
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$file" ] || continue
    for used in $(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file" | sort -u); do
      case " $allowed " in
        *" $used "*) ;;
        *) echo "FAIL: $file includes from $used/"; failed=1 ;;
      esac
    done
  done

  # Module edges within the folder, for tsort, which names a cycle if there is one.
  edges=$(for file in "$folder"/*.h "$folder"/*.cpp; do
            [ -f "$file" ] || continue
            from=$(basename "$file" | sed 's/\.[a-z]*$//')
            echo "$from $from"
            sed -n "s|^#include \"$folder/\\([a-z_0-9]*\\)\\.h\".*|\\1|p" "$file" | while read -r to; do
              [ "$to" = "$from" ] || echo "$from $to"
            done
          done)
  if ! echo "$edges" | tsort >/dev/null 2>"${TMPDIR:-/tmp}/tsort.$$"; then
    echo "FAIL: the modules of $folder/ include each other:"
    sed 's/^tsort: /  /' "${TMPDIR:-/tmp}/tsort.$$"
    failed=1
  fi
  rm -f "${TMPDIR:-/tmp}/tsort.$$"
done

[ "$failed" = 0 ] && echo "every include runs one way: app -> ui -> capture, config -> platform"
exit "$failed"
