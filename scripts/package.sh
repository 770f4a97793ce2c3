#!/usr/bin/env bash
# Builds the 32-bit product and writes the release for users with
# release_zip.sh: build/release/ClipToText-<version>-win32.zip.
# --verify builds it a second time from a copy of the tracked files in
# another folder and compares the two exes and zips byte for byte, naming the
# first difference (scripts/compare_builds.sh); it fails when they differ.
# Both are dated by the last commit (SOURCE_DATE_EPOCH, unless set already).
source "$(dirname "$0")/common.sh"

verify=false
case "${1:-}" in
  --verify) verify=true ;;
  "") ;;
  *) die "usage: $0 [--verify]" ;;
esac

install_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)} ||
  die "no commit to date the release by: set SOURCE_DATE_EPOCH"
export SOURCE_DATE_EPOCH
build_target i686 -DCLIPTEXT_TESTS=OFF -DCLIPTEXT_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/i686/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $BUILD/i686/CMakeCache.txt"
zip_file=$("$ROOT/scripts/release_zip.sh" "$BUILD/i686/bin/ClipToText.exe" "$version" "$BUILD/release")
log "release: $zip_file"
log "SHA-256: $(sha256sum "$zip_file" | cut -d' ' -f1)"
$verify || exit 0

# The tracked files as they are in this tree, uncommitted changes included.
other=$(mktemp -d /tmp/cliptext-verify.XXXXXX)
at_exit rm -rf "$other"
(cd "$ROOT" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$other"
log "building the release again in $other"
CLIPTEXT_BUILD=$other/build "$other/scripts/package.sh" >"$LOGS/verify.log" 2>&1 ||
  die "the second build failed (log: $LOGS/verify.log)"
second=$other/build/release/$(basename "$zip_file")
"$ROOT/scripts/compare_builds.sh" "$BUILD/i686/bin/ClipToText.exe" "$other/build/i686/bin/ClipToText.exe" ||
  die "the two builds give different exes"
"$ROOT/scripts/compare_builds.sh" "$zip_file" "$second" || die "the two builds give different zips"
log "verified: a second build in another folder gives the same exe and zip, byte for byte"
