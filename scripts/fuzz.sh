#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each for SECONDS (default 60) on its corpus.
# New inputs found go to build/fuzz/corpus-work; an input that crashes a target is copied into
# fuzz/corpus/<target>/ so that it stays in the corpus for good. Prints executions per target and
# exits non-zero when any target crashed.
#   scripts/fuzz.sh [SECONDS]        FUZZ_JOBS=N runs N targets at once (default 2);
#                                    FUZZ_TARGETS="fuzz_save fuzz_codecs" runs only those.
# An input counts as hung after 300 s, and only when a second run of it alone hangs too: a loaded
# machine can stall every process for minutes. Slow units are reported, not kept.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-2}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-6}"

out=build/fuzz/runs
rm -rf "$out"
mkdir -p "$out"
run_one() {
    local target=$1 seconds=$2 out=$3
    local work=build/fuzz/corpus-work/$target
    mkdir -p "$work" "$out/$target-artifacts"
    set +e
    "build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=300 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$target-artifacts/" "$work" "fuzz/corpus/$target" >"$out/$target.log" 2>&1
    echo $? >"$out/$target.rc"
}
export -f run_one
targets=${FUZZ_TARGETS:-$(cd fuzz/corpus && ls -d fuzz_* | sort)}
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {} '"$seconds"' '"$out"

status=0
printf '%-26s %14s %8s\n' target executions crashes
for t in $targets; do
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo 0)
    crashes=0
    for f in "$out/$t-artifacts"/*; do
        [ -e "$f" ] || continue
        case $(basename "$f") in
            slow-unit-*) continue ;;
            timeout-*)
                # A stall of the machine, not of the input, when it runs through on its own.
                if timeout 300 "build/fuzz/fuzz/$t" "$f" >/dev/null 2>&1; then
                    echo "$t: $(basename "$f") runs through alone: a stall, not a hang" >&2
                    continue
                fi ;;
        esac
        crashes=$((crashes + 1))
        cp "$f" "fuzz/corpus/$t/"
    done
    rc=$(cat "$out/$t.rc")
    # 70 is libFuzzer's exit on a timeout, judged above.
    if [ "$rc" != 0 ] && [ "$rc" != 70 ] && [ "$crashes" = 0 ]; then crashes="rc=$rc"; fi
    [ "$crashes" = 0 ] || status=1
    printf '%-26s %14s %8s\n' "$t" "${execs:-0}" "$crashes"
done
[ "$status" = 0 ] || echo "crashing inputs were copied into fuzz/corpus/<target>/; logs in $out" >&2
exit $status
