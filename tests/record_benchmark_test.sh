#!/bin/sh
# scripts/record_benchmark.sh reads each summary figure from its own row and
# column of a report, replaces only what lies between README's markers, and
# refuses a report that lacks a row.
# Usage: record_benchmark_test.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'before\n<!-- figures:begin -->\nold figures\n<!-- figures:end -->\nafter\n' >"$work/README.md"
"$src/scripts/record_benchmark.sh" "$src/tests/fixtures/benchmark_report.txt" "$work/benchmark.md" "$work/README.md"

expect() { grep -qF -- "$1" "$work/README.md" || { cat "$work/README.md"; fail "README lacks: $1"; }; }
expect '| Saving 64 MB of clipboard text | 480.5 ms from the click to the complete file, 1.20× a bare one-WriteFile program; peak memory +0.12 copies'
expect '| Start-up to a visible window | 201.5 ms without `Set.dat`, 199.9 ms with one: 1.06× and 1.05× a one-window program that pays what this one must (190.2 ms:'
expect '| Program file | 76.3 KB (32-bit), 5 DLLs imported'
expect 'on 2026-01-02 (Test CPU (2 logical), Wine 8.0)'
! grep -q 'old figures' "$work/README.md" || fail "the old figures were kept"
[ "$(head -n1 "$work/README.md")" = before ] && [ "$(tail -n1 "$work/README.md")" = after ] ||
  fail "lines outside the markers changed"
sed -n '/^```$/,/^```$/p' "$work/benchmark.md" | sed '1d;$d' >"$work/recorded.txt"
cmp -s "$work/recorded.txt" "$src/tests/fixtures/benchmark_report.txt" || fail "benchmark.md does not hold the whole report"

grep -v 'save 64 MB' "$src/tests/fixtures/benchmark_report.txt" >"$work/short.txt"
cp "$work/README.md" "$work/kept.md"
if "$src/scripts/record_benchmark.sh" "$work/short.txt" "$work/benchmark.md" "$work/README.md" 2>"$work/err"; then
  fail "a report without the 64 MB row was recorded"
fi
grep -q "no row 'save 64 MB (ms)'" "$work/err" || fail "the missing row was not named: $(cat "$work/err")"
cmp -s "$work/README.md" "$work/kept.md" || fail "README changed although the report was refused"
echo "the summary reads each figure from its row and column; a short report is refused"
