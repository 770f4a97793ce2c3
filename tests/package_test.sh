#!/bin/sh
# The release: scripts/release_zip.sh packs the 32-bit product the build
# made, and the zip is checked as a user unpacking it would find it.
# Usage: package_test.sh PROGRAM.exe VERSION
set -eu
exe=$1 version=$2
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$exe" ] || fail "no $exe: scripts/test.sh builds the 32-bit product before the tests"
# A download of 112 KB at most, with every feature.
size=$(wc -c <"$exe")
[ "$size" -le 114688 ] || fail "the exe is $size bytes, more than 112 KB"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zip_file=$("$root/scripts/release_zip.sh" "$exe" "$version" "$work/release")
[ "$zip_file" = "$work/release/ClipToText-$version-win32.zip" ] && [ -f "$zip_file" ] || fail "no zip named for $version"

listed=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
[ "$listed" = "ClipToText.exe LICENSE.txt README.txt SHA256SUMS " ] || fail "the zip holds: $listed"

unpacked=$work/unpacked
unzip -q "$zip_file" -d "$unpacked"
cmp "$unpacked/ClipToText.exe" "$exe" || fail "the exe is not the build's 32-bit product"
(cd "$unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify"
[ "$(wc -l <"$unpacked/SHA256SUMS")" = 3 ] || fail "SHA256SUMS does not list the other three files"

# Texts for Notepad: a UTF-8 byte-order mark, valid UTF-8, every line ending in CRLF.
for text in README.txt LICENSE.txt; do
  file=$unpacked/$text
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text has no UTF-8 byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null || fail "$text is not UTF-8"
  [ "$(grep -c "$(printf '\r')\$" "$file")" = "$(wc -l <"$file")" ] || fail "$text has lines without CRLF"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end its last line"
done
grep -q "ClipToText $version 使用说明" "$unpacked/README.txt" || fail "the guide does not name the version"
for topic in 粘贴至文本文件 浏览 保存设置 追加到同一文件 保存到当前文件夹 打开保存文件夹 Set.dat; do
  grep -q "$topic" "$unpacked/README.txt" || fail "the guide does not mention $topic"
done
grep -q "Copyright (c) .* The ClipToText developers" "$unpacked/LICENSE.txt" || fail "LICENSE.txt names no holder"
grep -q "MIT License" "$unpacked/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
echo "release: 4 files, exe identical, SHA256SUMS verified"
