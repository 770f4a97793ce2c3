#!/usr/bin/env bash
# Makes the pictures of the settings window in docs/features.md, at 100 % and
# 150 %: builds the program, starts it in a virtual display whose Wine prefix
# has that scale, opens the window from the popup as a user does, and saves a
# picture of it. Usage: scripts/settings_screenshots.sh [OUT_FOLDER] (docs/).
source "$(dirname "$0")/common.sh"

out=${1:-$ROOT/docs}
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
use_wine
ensure_locale
build_target x86_64 -DCLIPTEXT_TESTS=OFF
EXE=$BUILD/x86_64/bin/ClipToText.exe

# shot DPI FILE: the settings window of a program started at DPI.
shot() {
  local dpi=$1 file=$2 id=
  enter_prefix "$BUILD/wine-shots-$dpi" 1024x768
  "$WINELOADER" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINELOADER" "$EXE" &
  local program=$!
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --classname ClipToText.exe 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || die "the program's window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # The green background below the check boxes, then the popup's first item.
  xdotool mousemove $((X + 4)) $((Y + HEIGHT - 5)) click 3
  sleep 0.5
  xdotool key Down Return
  id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '保存路径设置' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || die "the settings window did not appear at $dpi DPI"
  sleep 1  # let it paint
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "$((WIDTH + 20))x$((HEIGHT + 20))+$((X - 10))+$((Y - 10))" +repage "$file"
  kill "$program" 2>/dev/null || true
  log "wrote $file"
}

shot 96 "$out/settings-window.png"
shot 144 "$out/settings-window-150.png"
