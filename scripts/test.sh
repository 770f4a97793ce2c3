#!/usr/bin/env bash
# Sets everything up, builds the 32-bit product and the 64-bit test build, and
# runs every test (unit and end-to-end) under Wine in virtual displays.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
use_wine
# Some tests run the program under locales whose code page is not 936.
ensure_locale zh_CN.UTF-8 en_US.UTF-8 zh_TW.UTF-8
# The tests read the 32-bit product too: its file, its linker map, its release zip.
build_target i686 -DCLIPTEXT_TESTS=OFF -DCLIPTEXT_WERROR=ON
build_target x86_64 -DCLIPTEXT_TESTS=ON -DCLIPTEXT_WERROR=ON
# Preloaded into Wine by the slow-save tests.
gcc -shared -fPIC -O2 -Wall -Werror -o "$BUILD/slow_writes.so" "$ROOT/tests/e2e/slow_writes.c" -ldl >"$LOGS/build-slow-writes.log" 2>&1 ||
  die "building the slow-writes library failed (log: $LOGS/build-slow-writes.log)"

# A desk is a prefix of its own with a screen of its own: its clipboard,
# pointer, keyboard focus, desktop folder and small drive are its own.
# write_desk NAME records the one just entered under NAME, by which
# tests/on_desk.sh enters it again.
export CLIPTEXT_DESK_DIR=$BUILD/desks
mkdir -p "$CLIPTEXT_DESK_DIR"
write_desk() {
  printf 'export DISPLAY=%q WINEPREFIX=%q HOME=%q CLIPTEXT_SMALL_DRIVE=%q\n' \
    "$DISPLAY" "$WINEPREFIX" "$HOME" "${CLIPTEXT_SMALL_DRIVE:-}" >"$CLIPTEXT_DESK_DIR/$1.env"
}

# One on a 1024 x 768 screen for the placement tests.
enter_prefix "$BUILD/wine-small" 1024x768
write_desk small

# The desks ctest gives each test that drives Windows, on 1920 x 1080
# screens, so tests on different desks cannot meet. It also hands out turns
# on the processors: a test that keeps them busy takes one of three (two
# processors, and most of a test is spent waiting on the program), and a
# test that mostly waits on the program's own clock (a notice that goes
# after 8 s) takes the one waiting turn, beside them. tests/CMakeLists.txt
# says which test takes which. The last desk is left entered.
busy=3 waiting=1
desks=$((busy + waiting))
list=
for n in $(seq 0 $((desks - 1))); do
  unset CLIPTEXT_SMALL_DRIVE
  enter_prefix "$BUILD/wine-desk$n" 1920x1080
  mount_small_drive "$BUILD/small-drive$n"
  write_desk "$n"
  list+="${list:+, }{\"id\": \"$n\", \"slots\": 1}"
done
cat >"$CLIPTEXT_DESK_DIR/resources.json" <<EOF
{"version": {"major": 1, "minor": 0}, "local": [{
  "desks": [$list],
  "busy": [{"id": "0", "slots": $busy}],
  "waiting": [{"id": "0", "slots": $waiting}]
}]}
EOF

log "running the tests under $("$WINELOADER" --version)"
# A test that fails is run once more, so that one lost input event in a busy
# virtual display does not fail the run; a fault that repeats still fails it.
# Both runs show in the output, and the end names every test that needed two.
repeat=(--repeat until-pass:2)
case " $* " in *" --repeat "*) repeat=() ;; esac  # the caller's own choice
set +e
ctest --test-dir "$BUILD/x86_64" --output-on-failure --timeout 300 "${repeat[@]}" \
      --resource-spec-file "$CLIPTEXT_DESK_DIR/resources.json" -j"$desks" "$@" \
  | tee "$LOGS/ctest.log"
status=${PIPESTATUS[0]}
set -e
# ctest numbers only a test's first run ("12/155 Test #12: ...").
if [ ${#repeat[@]} -gt 0 ]; then
  retried=$(sed -n 's/^ *Test *#[0-9]*: \([^ ]*\) .* Passed .*/\1/p' "$LOGS/ctest.log")
  [ -z "$retried" ] || log "failed once, passed when run again: $(echo $retried)"
fi
# The total and the slowest entries, so that a slow newcomer shows the day it comes.
log "$(grep -o 'Total Test time (real) = .*' "$LOGS/ctest.log" || echo 'no total: ctest ended early')"
log "the ten slowest entries (seconds):"
sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$LOGS/ctest.log" | sort -rn | head -n 10 >&2
exit "$status"
