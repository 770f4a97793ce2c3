#!/usr/bin/env bash
# Sets everything up, builds the program and runs it under Wine: on your
# display when $DISPLAY works (in a Wine prefix of your own, so files land on
# your desktop), otherwise in a virtual display, where it saves a screenshot
# of the window and says where it is.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
use_wine
ensure_locale
# The Wine installed here runs 64-bit programs only: the x86_64 build, no other.
build_target x86_64 -DCLIPTEXT_TESTS=OFF
EXE=$BUILD/x86_64/bin/ClipToText.exe

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  user_prefix
  log "running ClipToText on $DISPLAY with the prefix $WINEPREFIX (close it with Esc)"
  exec "$WINELOADER" "$EXE"
fi

install_packages "${SCREENSHOT_PACKAGES[@]}"
enter_prefix "$BUILD/wine-run" 1024x768
"$WINELOADER" "$EXE" &
"$ROOT/scripts/screenshot.sh" "$BUILD/screenshot.png"
log "no display: ClipToText ran in the virtual display $DISPLAY; screenshot: $BUILD/screenshot.png"
