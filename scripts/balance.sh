#!/usr/bin/env bash
# Lets the game play itself under every policy over several seeds and writes docs/balance.md:
# the survival table, one plot per policy (drawn by the game) and the wall time per day.
#   scripts/balance.sh [DAYS [SEEDS]]          default 28 days, 5 seeds
# Environment: POLICIES="careful greedy idle random", JOBS=3 runs at once, NO_RENDER=1 to skip
# drawing, GAME=path of the game binary, OUT=work directory (default build/balance).
# PLAN="random:365:10 careful:28:20" gives each policy its own days and seeds instead;
# RENDER_PLAN="careful:7:2" adds drawn runs (with NO_RENDER=1) to compare the time per day.
# REPORT_ONLY=1 writes docs/balance.md from the runs already in OUT (a soak stopped early:
# the runs that finished have their reports, the others are left out).
set -euo pipefail
cd "$(dirname "$0")/.."

DAYS=${1:-28}
SEEDS=${2:-5}
POLICIES=${POLICIES:-"careful greedy idle random"}
JOBS=${JOBS:-3}
GAME=${GAME:-build/release/seal-museum}
OUT=${OUT:-build/balance}
command -v jq >/dev/null || { echo "jq is missing: scripts/setup.sh installs it" >&2; exit 1; }
[ -x "$GAME" ] || { echo "no game at $GAME: build it first (scripts/setup.sh release)" >&2; exit 1; }

[ "${REPORT_ONLY:-0}" = 1 ] || rm -rf "$OUT"
mkdir -p "$OUT" docs/balance
render=()
[ "${NO_RENDER:-0}" = 1 ] && render=(--no-render)

PLAN=${PLAN:-$(for p in $POLICIES; do printf '%s:%s:%s ' "$p" "$DAYS" "$SEEDS"; done)}
POLICIES=$(for e in $PLAN; do echo "${e%%:*}"; done | awk '!seen[$0]++' | tr '\n' ' ')
render_arg="${render[*]:-}"
jobs_file="$OUT/jobs.txt"
if [ "${REPORT_ONLY:-0}" != 1 ]; then
: >"$jobs_file"
# Drawn runs for the time per day with rendering; they stay out of the table and go first, being the
# slowest.
for e in ${RENDER_PLAN:-}; do
  IFS=: read -r p d n <<<"$e"
  for s in $(seq 1 "$n"); do echo "$p $s $d drawn" >>"$jobs_file"; done
done
for e in $PLAN; do
  IFS=: read -r p d n <<<"$e"
  for s in $(seq 1 "$n"); do echo "$p $s $d $render_arg" >>"$jobs_file"; done
done

run_one() {
  local p=$1 s=$2 d=$3 mode=${4:-} dir="$OUT/$1-$2" flags=()
  [ "$mode" = --no-render ] && flags=(--no-render)
  [ "$mode" = drawn ] && dir="$OUT/drawn/$1-$2"
  mkdir -p "$dir/data"
  if "$GAME" --no-taptap --autoplay "$p" --days "$d" --seed "$s" --data-dir "$dir/data" \
       --report "$dir/report.json" "${flags[@]}" >"$dir/out.txt" 2>&1; then
    echo "$p seed $s ($d days${mode:+, $mode}): ok"
  else
    echo "$p seed $s ($d days${mode:+, $mode}): FAILED (see $dir/out.txt)"
  fi
}
export -f run_one
export OUT GAME
start=$(date +%s)
xargs -P "$JOBS" -L 1 bash -c 'run_one "$@"' _ <"$jobs_file"
wall=$(( $(date +%s) - start ))
echo "$wall" >"$OUT/wall.txt"
fi
wall=$(cat "$OUT/wall.txt" 2>/dev/null || echo "?")
finished=$(ls "$OUT"/*/report.json "$OUT"/drawn/*/report.json 2>/dev/null | wc -l)
planned=$(wc -l <"$jobs_file")

md=docs/balance.md
declare -A plotof
{
  echo "# Balance report"
  echo
  echo "The game played itself from a new game through its own screens (\`seal-museum --autoplay\`),"
  echo "$( [ -n "$render_arg" ] && echo "without drawing" || echo "drawing every frame" ); days and seeds per policy (policy:days:seeds): \`$PLAN\`."
  echo "Written by \`PLAN=\"$PLAN\"${RENDER_PLAN:+ RENDER_PLAN=\"$RENDER_PLAN\"}${NO_RENDER:+ NO_RENDER=$NO_RENDER} JOBS=$JOBS scripts/balance.sh\` on $(date -u +%Y-%m-%d) in ${wall} s of wall time ($JOBS runs at once); $finished of the $planned planned runs finished$( [ "$finished" -lt "$planned" ] && echo " (the soak was stopped before the rest did)")."
  echo
  echo "| policy | runs | checks held | lasted 7 days (runs) | game over (runs) | game over on day (mean) | days of the first curator (mean, min–max) | curators (mean) | coins on the last day (mean) | coins per day played (mean) | seal on the last day (mean) | wall s per day (mean) | worst frame ms |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  for p in $POLICIES; do
    reports=("$OUT/$p"-*/report.json)
    have=()
    for r in "${reports[@]}"; do [ -f "$r" ] && have+=("$r"); done
    if [ ${#have[@]} -eq 0 ]; then
      echo "| $p | 0 | no report | | | | | | | | | | |"
      continue
    fi
    jq -s -r --arg p "$p" '
      def mean(f): (map(f) | if length == 0 then null else (add / length * 10 | round / 10) end);
      [ length,
        (map(select(.ok)) | length),
        (map(select(.daysPlayed >= 7 and ((.gameOverDay // 1e9) > 7))) | length),
        (map(select(.gameOverDay != null)) | length),
        (map(select(.gameOverDay != null)) | mean(.gameOverDay)),
        mean(.curators[0].daysSurvived),
        (map(.curators[0].daysSurvived) | min),
        (map(.curators[0].daysSurvived) | max),
        mean(.curators | length),
        mean(.days[-1].coins // 0),
        mean((.days[-1].coins // 0) / ([.daysPlayed, 1] | max)),
        mean(.days[-1].seal // 0) ] as $v
      | "| \($p) | \($v[0]) | \($v[1]) of \($v[0]) | \($v[2]) | \($v[3]) | \($v[4] // "–") | \($v[5]) (\($v[6])–\($v[7])) | \($v[8]) | \($v[9]) | \($v[10]) | \($v[11]) |"
    ' "${have[@]}" | tr -d '\n'
    # Timings come from the runs' logs, not the reports (they differ from run to run).
    per_day=$(cat "$OUT/$p"-*/data/log.txt 2>/dev/null | grep -o '每天 [0-9.]* 秒' | awk '{s+=$2; n++} END {if (n) printf "%.2f", s/n; else printf "–"}')
    worst=$(cat "$OUT/$p"-*/data/log.txt 2>/dev/null | grep -o '最慢一帧 [0-9.]* 毫秒' | awk '{if ($2>m) m=$2} END {printf "%.0f", m}')
    echo " $per_day | $worst |"
    plot=$(ls "$OUT/$p"-1/report.png "$OUT/$p"-*/report.png 2>/dev/null | head -1)
    [ -n "$plot" ] && cp "$plot" "docs/balance/$p.png"
    [ -n "$plot" ] && plotof[$p]=$(basename "$(dirname "$plot")")
  done
  if [ -n "${RENDER_PLAN:-}" ]; then
    echo
    echo "Drawn runs (every frame rendered, \`RENDER_PLAN=\"$RENDER_PLAN\"\`) against the same policy undrawn:"
    echo
    echo "| policy | drawn runs | checks held | wall s per day drawn | wall s per day undrawn | worst frame ms drawn |"
    echo "|---|---|---|---|---|---|"
    for e in $RENDER_PLAN; do
      p=${e%%:*}
      n=$(ls "$OUT/drawn/$p"-*/report.json 2>/dev/null | wc -l)
      ok=$(cat "$OUT/drawn/$p"-*/report.json 2>/dev/null | jq -s 'map(select(.ok)) | length')
      drawn=$(cat "$OUT/drawn/$p"-*/data/log.txt 2>/dev/null | grep -o '每天 [0-9.]* 秒' | awk '{s+=$2; n++} END {if (n) printf "%.2f", s/n; else printf "–"}')
      plain=$(cat "$OUT/$p"-*/data/log.txt 2>/dev/null | grep -o '每天 [0-9.]* 秒' | awk '{s+=$2; n++} END {if (n) printf "%.2f", s/n; else printf "–"}')
      worst=$(cat "$OUT/drawn/$p"-*/data/log.txt 2>/dev/null | grep -o '最慢一帧 [0-9.]* 毫秒' | awk '{if ($2>m) m=$2} END {printf "%.0f", m}')
      echo "| $p | $n | $ok of $n | $drawn | $plain | $worst |"
    done
  fi
  echo
  echo "Failures (every check that did not hold):"
  echo
  found=0
  for r in "$OUT"/*/report.json "$OUT"/drawn/*/report.json; do
    [ -f "$r" ] || continue
    jq -r '.failures[] as $f | "- \(.policy) seed \(.seed): \($f)"' "$r" && true
    [ "$(jq '.failures | length' "$r")" -gt 0 ] && found=1
  done
  [ $found = 0 ] && echo "- none"
  echo
  echo "Actions a policy wanted that the game did not offer at the time of the run:"
  echo
  skipped=$(jq -s -r 'map(.policy as $p | .skipped[] | "\($p): \(.)") | unique | .[] | "- " + .' "$OUT"/*/report.json)
  echo "${skipped:-- none}"
  echo
  for p in $POLICIES; do
    [ -f "docs/balance/$p.png" ] && echo "![${plotof[$p]:-$p}](balance/$p.png)"
  done
  echo
  echo "## What the numbers say"
  echo
  echo "(Written by hand below this line after each run.)"
} >"$md.new"
# Keep the hand-written reading of the numbers across runs.
if [ -f "$md" ] && grep -q '^(Written by hand below this line' "$md"; then
  sed -n '/^(Written by hand below this line/,$p' "$md" | tail -n +2 >>"$md.new"
fi
mv "$md.new" "$md"
echo "wrote $md ($wall s)"
