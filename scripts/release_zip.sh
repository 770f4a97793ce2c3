#!/bin/sh
# release_zip.sh PROGRAM.exe VERSION FOLDER: writes
# FOLDER/ClipToText-<VERSION>-win32.zip, holding the program, a user's guide
# in Chinese (README.txt), the licence (LICENSE.txt) and SHA256SUMS. The
# texts are made for Notepad: UTF-8 with a byte-order mark (older Notepads
# guess the code page without it) and CRLF line ends. The zip is the same
# wherever and whenever it is made from the same files: its entries in a
# fixed order, dated SOURCE_DATE_EPOCH (package.sh takes the commit's time),
# or the commit's time, in UTC. Needs zip; builds and installs nothing
# (scripts/package.sh does).
set -eu
exe=$1 version=$2 folder=$3
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$exe" ] || { echo "$0: no $exe" >&2; exit 1; }

# for_notepad < text > file: a byte-order mark, then the lines with CRLF.
for_notepad() { printf '\357\273\277'; sed 's/\r*$/\r/'; }

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
stage=$folder/stage
zip_file=$folder/ClipToText-$version-win32.zip
rm -rf "$stage" "$zip_file"
mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/ClipToText.exe"
sed "s/@VERSION@/$version/" "$root/docs/guide.zh-CN.txt" | for_notepad >"$stage/README.txt"
for_notepad <"$root/LICENSE" >"$stage/LICENSE.txt"
(cd "$stage" && sha256sum ClipToText.exe README.txt LICENSE.txt >SHA256SUMS)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null)} ||
  { echo "$0: no SOURCE_DATE_EPOCH and no commit to take the date from" >&2; exit 1; }
touch -d "@$epoch" "$stage"/*
# -X: no Unix owners or times beyond the DOS ones, which zip writes in local
# time; -D: no folder entries.
(cd "$stage" && TZ=UTC zip -q -X -D "$zip_file" ClipToText.exe README.txt LICENSE.txt SHA256SUMS)
echo "$zip_file"
