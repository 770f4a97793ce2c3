#!/usr/bin/env bash
# Builds the 32-bit product and writes the release for users with
# release_zip.sh: build/release/ClipToText-<version>-win32.zip.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"
build_target i686 -DCLIPTEXT_TESTS=OFF -DCLIPTEXT_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/i686/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $BUILD/i686/CMakeCache.txt"

log "release: $("$ROOT/scripts/release_zip.sh" "$BUILD/i686/bin/ClipToText.exe" "$version" "$BUILD/release")"
