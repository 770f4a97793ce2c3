# shellcheck shell=bash
# Shared by the scripts: packages, locale, builds, Xvfb and Wine prefixes.
# Source it; every step is skipped when already done. Results come back on
# stdout or as the exit status; the only variables set are the exported
# environment of Wine's processes (WINELOADER, WINEPREFIX, DISPLAY, HOME, ...).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CLIPTEXT_BUILD:-$ROOT/build}  # another folder keeps parallel runs apart
LOGS=$BUILD/logs

# What each use needs; the scripts install only the groups they use.
BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64)
# The tests pack and unpack the release zip (dated by the last commit, which
# git tells), build the product again from the tracked files, and build a
# Linux library that makes a folder slow to write (tests/e2e/slow_writes.c).
TEST_PACKAGES=(googletest wine wine64 xvfb fonts-wqy-microhei locales zip unzip git gcc libc6-dev)
RUN_PACKAGES=(wine wine64 x11-utils fonts-wqy-microhei locales)
SCREENSHOT_PACKAGES=(xvfb xdotool imagemagick)
RELEASE_PACKAGES=(zip git)

log() { printf '== %s\n' "$*" >&2; }
die() { printf '!! %s\n' "$*" >&2; exit 1; }

# setup_step WHAT CMD...: runs a set-up command with its output added to
# $LOGS/setup.log; when it fails, the script ends naming WHAT, the status and
# the log, where a bare failure under set -e would end it without a word.
setup_step() {
  local what=$1 status=0; shift
  mkdir -p "$LOGS"
  printf '== %s: %s\n' "$what" "$*" >>"$LOGS/setup.log"
  "$@" </dev/null >>"$LOGS/setup.log" 2>&1 || status=$?
  [ "$status" = 0 ] || die "$what failed with status $status (log: $LOGS/setup.log)"
}

# at_exit CMD [ARG...]: runs CMD when the script exits, before the commands
# registered earlier, so that what was set up last is taken down first. Each
# set-up step registers its own undoing as soon as there is something to undo.
AT_EXIT=()
at_exit() { AT_EXIT=("$(printf '%q ' "$@")" "${AT_EXIT[@]}"); }
run_at_exit() {
  local action
  for action in "${AT_EXIT[@]}"; do eval "$action" || true; done
}
trap run_at_exit EXIT

# as_root CMD...: runs CMD as root, through sudo without a prompt when we are
# not root; fails (status 1) when neither is possible.
as_root() {
  if [ "$(id -u)" = 0 ]; then
    "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo -n "$@"
  else
    return 1
  fi
}

# install_packages PKG...: installs those that are missing, with apt's output
# in $LOGS/apt.log.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    mkdir -p "$LOGS"
    log "installing ${missing[*]} (log: $LOGS/apt.log)"
    as_root true || die "installing packages needs root or password-less sudo; as root run:
   apt-get install --no-install-recommends ${missing[*]}"
    # Recommends would pull in wine32 and i386 packages, which break wine64.
    if ! { as_root apt-get update -q &&
           as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
         } >"$LOGS/apt.log" 2>&1; then
      tail -n 20 "$LOGS/apt.log" >&2
      die "apt-get failed (log: $LOGS/apt.log)"
    fi
  fi
}

# use_wine: exports the variables through which Wine itself finds its loader
# and server, naming Debian's 64-bit ones (package wine64); the scripts run
# "$WINELOADER" and "$WINESERVER". /usr/bin/wine is not used: with wine32:i386
# installed it picks the 32-bit loader, which fails here, and wine64 called
# directly needs both variables to start Wine's own processes.
use_wine() {
  export WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  if [ ! -x "$WINELOADER" ] || [ ! -x "$WINESERVER" ]; then
    die "no $WINELOADER or $WINESERVER: apt-get install wine64"
  fi
}

# ensure_locale [LOCALE...]: generates the UTF-8 locales named (zh_CN.UTF-8
# when none are) that are missing.
ensure_locale() {
  # Wine takes its ANSI code page (936 for zh_CN) from the locale of each
  # process. A child checks it: this shell's C library would remember a
  # failed lookup.
  local missing=()
  for l in "${@:-zh_CN.UTF-8}"; do
    [ "$(LC_ALL=$l locale charmap 2>/dev/null)" = UTF-8 ] || missing+=("$l")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  log "generating the locales ${missing[*]}"
  as_root true || die "generating the locales ${missing[*]} needs root or password-less sudo"
  for l in "${missing[@]}"; do
    as_root sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  done
  as_root locale-gen >/dev/null
}

# build_target x86_64|i686 [extra cmake args]: output in $LOGS/build-<arch>.log.
# After use_wine, the tests' programs are to run under its loader.
build_target() {
  local arch=$1; shift
  local emulator=()
  [ -z "${WINELOADER:-}" ] || emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$WINELOADER")
  mkdir -p "$LOGS"
  log "building for $arch (log: $LOGS/build-$arch.log)"
  if ! { cmake -S "$ROOT" -B "$BUILD/$arch" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
               -DCMAKE_BUILD_TYPE=Release "${emulator[@]}" "$@" &&
         cmake --build "$BUILD/$arch" -j"$(nproc)"; } >"$LOGS/build-$arch.log" 2>&1; then
    grep -E -A5 'error|warning' "$LOGS/build-$arch.log" | head -n 60 >&2 || tail -n 30 "$LOGS/build-$arch.log" >&2
    die "the $arch build failed (log: $LOGS/build-$arch.log)"
  fi
}

# enter_prefix DIR WIDTHxHEIGHT: enters the Wine prefix under DIR (see
# wine_prefix) on a virtual display of that size of its own, with the prefix's
# server and services running. Both stop when the script exits.
enter_prefix() {
  local dir=$1 size=$2 numfile xvfb n
  numfile=$(mktemp)
  # Xvfb picks a free display itself and writes its number once it listens.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  xvfb=$!
  at_exit kill "$xvfb"
  for _ in $(seq 200); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  n=$(tr -dc 0-9 <"$numfile"); rm -f "$numfile"
  [ -n "$n" ] || die "Xvfb did not start"
  export DISPLAY=:$n
  wine_prefix "$dir"
  at_exit env WINEPREFIX="$WINEPREFIX" "$WINESERVER" -k
  # A server kept running with Wine's services already started: test
  # processes start fast, and no service is started by a test and then
  # inherits (and holds open) ctest's output, which would hang ctest.
  "$WINESERVER" -p 2>/dev/null || true  # one may be running for this prefix already
  setup_step "starting the Wine prefix $WINEPREFIX" "$WINELOADER" wineboot
  # Wine closes the desktop a second after the last program on it ends, and
  # the next program waits while it is made again. A console program waiting
  # for input that comes from this script, which never writes, keeps it; it
  # ends when the script does.
  local keeper=$dir/desk-keeper fd
  rm -f "$keeper" && mkfifo "$keeper"
  "$WINELOADER" cmd.exe <"$keeper" >/dev/null 2>&1 &
  exec {fd}>"$keeper"
}

# wine_prefix DIR: the environment of an isolated Wine prefix under DIR, for
# tests and virtual displays: its desktop folder lies in DIR/home/Desktop and
# its windows are unmanaged. Creates the prefix on first use.
wine_prefix() {
  export WINEPREFIX=$1/prefix HOME=$1/home
  mkdir -p "$HOME/Desktop"
  make_prefix
  # Without a window manager Wine waits up to 2 s for one whenever a managed
  # window hides; unmanaged windows keep their exact placement and skip it.
  if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg"; then
    setup_step "making windows unmanaged in $WINEPREFIX" \
      "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    "$WINESERVER" -w
  fi
  # wineboot starts what the Run key names, as Windows does at sign-in: a
  # start-up entry a test left behind (one that was killed midway) would
  # start a program in every later run, holding its hot key and its folder.
  if grep -q '^"ClipToText"="' "$WINEPREFIX/user.reg"; then
    "$WINELOADER" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v ClipToText /f \
      </dev/null >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
}

# user_prefix: the environment of the user's own Wine prefix for ClipToText,
# outside the build folder and with the user's HOME, so that the program's
# desktop folder is the user's desktop and survives a clean build.
user_prefix() {
  export WINEPREFIX=${XDG_DATA_HOME:-$HOME/.local/share}/cliptotext/prefix
  mkdir -p "$(dirname "$WINEPREFIX")"
  make_prefix
}

# A prefix counts as made once its making has finished, which the last step
# marks, and while its system folder is there: one left half-made (wineboot
# ended early, the script was stopped) is made again rather than used. One
# made before there was a mark counts when it holds the font replacement,
# written only after wineboot -i had finished.
made_mark() { echo "$WINEPREFIX/.cliptext-made"; }
prefix_made() {
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || return 1
  [ -f "$(made_mark)" ] && return 0
  grep -q '"WenQuanYi Micro Hei"' "$WINEPREFIX/user.reg" 2>/dev/null && touch "$(made_mark)"
}

make_prefix() {
  # This shell may have looked the locale up before it existed; only Wine's
  # processes need it, so the shell's own warning is not shown.
  { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  prefix_made && return 0
  if [ -e "$WINEPREFIX" ]; then
    log "the Wine prefix $WINEPREFIX was left half-made; making it again"
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  log "creating the Wine prefix $WINEPREFIX"
  setup_step "creating the Wine prefix $WINEPREFIX (wineboot -i)" "$WINELOADER" wineboot -i
  # The windows ask for 微软雅黑; let Wine find it as the installed CJK font.
  setup_step "naming the CJK font in $WINEPREFIX" \
    "$WINELOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 微软雅黑 /d "WenQuanYi Micro Hei" /f
  # The first program that loads GDI builds the prefix's font cache (1.6 s
  # of processor time, 0.15 s for each program after it); rundll32 without
  # arguments does it here, so that the first test on the prefix does not.
  setup_step "building the font cache of $WINEPREFIX" "$WINELOADER" rundll32.exe
  "$WINESERVER" -w
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] ||
    die "the Wine prefix $WINEPREFIX has no system folder after wineboot -i (log: $LOGS/setup.log)"
  touch "$(made_mark)"
}

# mount_small_drive [DIR]: a 1 MB drive S: in the current Wine prefix for
# the disk-full tests, a tmpfs on DIR that fills up; unmounted when the script
# exits. Mounting needs root (or sudo); without it those tests skip.
mount_small_drive() {
  local dir=${1:-$BUILD/small-drive}
  mkdir -p "$dir"
  if ! mountpoint -q "$dir" && ! as_root mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null; then
    log "could not mount a 1 MB tmpfs on $dir; the disk-full tests will be skipped"
    return 0
  fi
  at_exit as_root umount "$dir"
  ln -sfn "$dir" "$WINEPREFIX/dosdevices/s:"
  at_exit rm -f "$WINEPREFIX/dosdevices/s:"
  export CLIPTEXT_SMALL_DRIVE='S:\'
}
