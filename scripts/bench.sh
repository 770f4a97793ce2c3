#!/usr/bin/env bash
# Builds the 32-bit product and the 64-bit build with the benchmarks, then
# measures the program against minimal baselines under Wine in a virtual
# display and prints one table. Figures that miss a target do not fail it.
# The run of this tree's program is the one record of its figures: the report
# goes to docs/benchmark.md, and README's summary between its figures markers
# is made from the same table. Extra arguments go to bench_runner, e.g.
# --program 'Z:\path\ClipToText.exe' to measure another build against the
# same baselines; such a run is printed only.
source "$(dirname "$0")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
use_wine
ensure_locale
# Build chatter to stderr, so that stdout is the table alone.
build_target i686 -DCLIPTEXT_TESTS=OFF >&2
build_target x86_64 -DCLIPTEXT_TESTS=ON >&2

enter_prefix "$BUILD/wine-bench" 1920x1080

CPU=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n1)
CPU="$CPU ($(nproc) logical)"
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
EXE32=$BUILD/i686/bin/ClipToText.exe
EXE32_WIN="Z:${EXE32//\//\\}"  # Wine maps Z: to the Linux root

# Its own file: a run with --program may go on beside this one.
REPORT=$(mktemp)
at_exit rm -f "$REPORT"
log "running the benchmarks (a few minutes)"
set +e
"$WINELOADER" "$BUILD/x86_64/bin/bench_runner.exe" --cpu "$CPU" --load "$LOAD" --exe32 "$EXE32_WIN" "$@" </dev/null |
  tr -d '\r' >"$REPORT"
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || echo "bench_runner ended with status $status" >&2
# The runner lists the imports; the PE characteristics come from the toolchain's reader.
if command -v i686-w64-mingw32-objdump >/dev/null; then
  echo "objdump, i686 characteristics: $(i686-w64-mingw32-objdump -p "$EXE32" | sed -n '/^Characteristics/,/^$/{/^Characteristics/d;/^$/d;s/^[[:space:]]*//;p}' | paste -sd, -)" >>"$REPORT"
fi
echo "i686 exe: $(stat -c %s "$EXE32") bytes" >>"$REPORT"
cat "$REPORT"

if [ $# -eq 0 ] && [ "$status" = 0 ] && ! grep -q '^stopped early' "$REPORT"; then
  "$ROOT/scripts/record_benchmark.sh" "$REPORT" "$ROOT/docs/benchmark.md" "$ROOT/README.md"
  log "recorded in docs/benchmark.md and README's summary"
fi
exit 0
