#!/usr/bin/env bash
# Records a benchmark report as the project's figures: the whole report in
# docs/benchmark.md, and the summary table between README's figures markers,
# each figure read from the report's table, so README states them once and
# as measured.
# Usage: record_benchmark.sh REPORT BENCHMARK_MD README
set -euo pipefail
report=$1 doc=$2 readme=$3

# cell FIGURE COLUMN: the first word of that row's column (0 ours, 1 baseline,
# 2 ratio), the median without its spread; fails when the row is missing.
cell() {
  awk -F'|' -v figure="$1" -v column="$(($2 + 3))" '
    { name = $2; gsub(/^ +| +$/, "", name) }
    name == figure { split($column, words, " "); print words[1]; found = 1; exit }
    END { exit !found }' "$report" || { echo "record_benchmark: no row '$1' in $report" >&2; exit 1; }
}
times() { echo "${1%x}×"; }

heading=$(head -n1 "$report")
day=$(sed -n 's/^ClipToText benchmark, \([0-9-]*\).*/\1/p' <<<"$heading")
cpu=$(sed -n 's/.*| CPU: \(.*\) | load:.*/\1/p' <<<"$heading")
wine=$(sed -n 's/.*| Wine: \(.*\)$/\1/p' <<<"$heading")

save_ms=$(cell "save 64 MB (ms)" 0)
save_ratio=$(times "$(cell "save 64 MB (ms)" 2)")
copies=$(cell "difference in copies of the text" 0)
start_bare=$(cell "start-up (ms), no Set.dat, required" 0)
start_set=$(cell "start-up (ms), Set.dat, required" 0)
start_required=$(cell "start-up (ms), no Set.dat, required" 1)
ratio_bare=$(times "$(cell "start-up (ms), no Set.dat, required" 2)")
ratio_set=$(times "$(cell "start-up (ms), Set.dat, required" 2)")
size=$(cell "exe size, i686 (KB)" 0)
dlls=$(cell "DLL imports, i686" 0)

summary=$(cat <<TABLE
| | |
|---|---|
| Saving 64 MB of clipboard text | $save_ms ms from the click to the complete file, $save_ratio a bare one-WriteFile program; peak memory $copies copies of the text against that program |
| Start-up to a visible window | $start_bare ms without \`Set.dat\`, $start_set ms with one: $ratio_bare and $ratio_set a one-window program that pays what this one must ($start_required ms: the common-controls 6 manifest, the same icon, the desktop lookup, a layered top-most window, a trackbar) |
| Program file | $size KB (32-bit), $dlls DLLs imported, all of them the system's own, none taken from the program's folder |

Measured by \`./scripts/bench.sh\` on $day ($cpu, Wine $wine); the whole run, with
spreads, baselines and targets, is in [docs/benchmark.md](docs/benchmark.md).
TABLE
)

grep -q '^<!-- figures:begin -->$' "$readme" && grep -q '^<!-- figures:end -->$' "$readme" ||
  { echo "record_benchmark: $readme has no figures markers" >&2; exit 1; }
awk -v summary="$summary" '
  /^<!-- figures:end -->$/ { print summary; skipping = 0 }
  !skipping { print }
  /^<!-- figures:begin -->$/ { skipping = 1 }' "$readme" >"$readme.new"
mv "$readme.new" "$readme"

{
  echo "# Benchmark"
  echo
  echo "The latest run of \`./scripts/bench.sh\`, which writes this file; README's"
  echo "summary figures come from the same run. What each row measures is said"
  echo "below the table and in [performance.md](performance.md)."
  echo
  echo '```'
  cat "$report"
  echo '```'
} >"$doc"
