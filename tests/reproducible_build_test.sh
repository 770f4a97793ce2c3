#!/bin/sh
# Two builds of the same sources in two folders give the same exe and the
# same release zip, byte for byte. The 32-bit product that scripts/test.sh
# built (PROGRAM.exe) is compared with one built here again, from a copy of
# the tracked files in a folder of its own, with the same options: a full
# build, so that a build folder or a time written into the code shows
# (__FILE__ without the prefix map, __TIME__), besides the link's time stamp,
# which a relink alone would show. The zips are made from each exe with the
# same date. The comparison is first shown to find a byte changed on purpose.
# Usage: reproducible_build_test.sh PROGRAM.exe VERSION
set -eu
exe=$1 version=$2
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$exe" ] || fail "no $exe: scripts/test.sh builds the 32-bit product before the tests"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The comparison tells a difference, and where it is.
cp "$exe" "$work/changed.exe"
printf '\377' | dd of="$work/changed.exe" bs=1 seek=$((0x600)) conv=notrunc 2>/dev/null  # in the code
if told=$("$root/scripts/compare_builds.sh" "$exe" "$work/changed.exe"); then
  fail "a changed byte was not found"
fi
echo "$told" | grep -q "section" || fail "the changed byte was not placed: $told"

mkdir "$work/src"
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$work/src"
cmake -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCLIPTEXT_TESTS=OFF -DCLIPTEXT_WERROR=ON >"$work/build.log" 2>&1 &&
  cmake --build "$work/build" -j2 >>"$work/build.log" 2>&1 || { tail -n 20 "$work/build.log" >&2; fail "the second build failed"; }
"$root/scripts/compare_builds.sh" "$exe" "$work/build/bin/ClipToText.exe" || fail "the two builds give different exes"

export SOURCE_DATE_EPOCH=1700000000
first=$("$root/scripts/release_zip.sh" "$exe" "$version" "$work/first")
second=$("$work/src/scripts/release_zip.sh" "$work/build/bin/ClipToText.exe" "$version" "$work/second")
"$root/scripts/compare_builds.sh" "$first" "$second" || fail "the two builds give different zips"
echo "reproducible: a second build in another folder gives the same exe and zip"
