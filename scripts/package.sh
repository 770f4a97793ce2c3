#!/usr/bin/env bash
# Builds the 32-bit product and writes the release for users:
# build/release/ClipToText-<version>-win32.zip, holding ClipToText.exe, a
# user's guide in Chinese (README.txt), the licence (LICENSE.txt) and
# SHA256SUMS. The texts are made for Notepad: UTF-8 with a byte-order mark
# (older Notepads guess the code page without it) and CRLF line ends.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"
build_target i686 -DCLIPTEXT_TESTS=OFF -DCLIPTEXT_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/i686/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $BUILD/i686/CMakeCache.txt"

# for_notepad < text > file: a byte-order mark, then the lines with CRLF.
for_notepad() { printf '\357\273\277'; sed 's/\r*$/\r/'; }

stage=$BUILD/release/stage
zip_file=$BUILD/release/ClipToText-$version-win32.zip
rm -rf "$stage" "$zip_file"
mkdir -p "$stage"
cp "$BUILD/i686/bin/ClipToText.exe" "$stage/"
sed "s/@VERSION@/$version/" "$ROOT/docs/guide.zh-CN.txt" | for_notepad >"$stage/README.txt"
for_notepad <"$ROOT/LICENSE" >"$stage/LICENSE.txt"
(cd "$stage" && sha256sum ClipToText.exe README.txt LICENSE.txt >SHA256SUMS)
# -X: no Unix owners or times beyond the DOS ones; -D: no folder entries.
(cd "$stage" && zip -q -X -D "$zip_file" ClipToText.exe README.txt LICENSE.txt SHA256SUMS)
rm -rf "$stage"
log "release: $zip_file"
