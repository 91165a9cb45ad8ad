#!/usr/bin/env bash
# Plays the window tour: the real game in a window on a virtual X display (Xvfb), driven by the
# scripts in scripts/window-tour/, once per window size. Every screen reachable from the museum
# ends up as a PNG in OUT/<size>/<tour>/ (default OUT: build/window-tour).
#
#   scripts/window-tour.sh [-o OUT] [-s "540x960 1080x1920"] [-b BUILD_DIR] [-H] [TOUR...]
#
# -H runs the same tours headless instead (into OUT/<size>-headless/), to compare the two.
# TOUR names a script of scripts/window-tour/ without .txt; all of them when none is given.
# Needs Xvfb (`apt-get install -y xvfb`) and a built game (scripts/setup.sh release).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/window-tour"
sizes="540x960 1080x1920"
build="$root/build/release"
headless=""
while getopts "o:s:b:H" opt; do
    case "$opt" in
        o) out="$(realpath -m "$OPTARG")" ;;
        s) sizes="$OPTARG" ;;
        b) build="$(realpath -m "$OPTARG")" ;;
        H) headless="--headless" ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

game="$build/seal-museum"
saves="$root/tests/e2e/scripts"
if [[ ! -x "$game" ]]; then
    echo "没有找到游戏：$game（先运行 scripts/setup.sh release）" >&2
    exit 2
fi
if ! command -v xvfb-run >/dev/null; then
    echo "需要 Xvfb：sudo apt-get install -y xvfb" >&2
    exit 2
fi

# tour | save it starts from (tests/e2e/scripts) | extra flags
tours=(
    "login||--taptap"
    "story||"
    "museum||"
    "inventory|inventory_museum_save.json|"
    "ruins|containers_run_save.json|--seed 7"
    "combat|combat_run_save.json|--ad-seconds 5"
    "tasks|tasks_submit_save.json|"
    "settlement||"
    "game_over|museum_seal30_save.json|"
    "gm||--debug"
)

wanted=" $* "
failed=0
for size in $sizes; do
    w="${size%x*}"
    h="${size#*x}"
    for entry in "${tours[@]}"; do
        IFS='|' read -r name save flags <<<"$entry"
        [[ $# -gt 0 && "$wanted" != *" $name "* ]] && continue
        dir="$out/$size${headless:+-headless}/$name"
        rm -rf "$dir"
        mkdir -p "$dir/data"
        [[ -n "$save" ]] && cp "$saves/$save" "$dir/data/game_save.json"
        platform="--no-taptap"
        [[ "$flags" == *--taptap* ]] && platform=""
        # shellcheck disable=SC2086 # flags are words on purpose
        display=(xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24")
        [[ -n "$headless" ]] && display=()
        if (cd "$dir" && timeout 240 "${display[@]}" "$game" $headless --size "$size" $platform --data-dir "$dir/data" \
            --script "$root/scripts/window-tour/$name.txt" $flags >"$dir/run.log" 2>&1); then
            echo "$size $name: $(find "$dir" -maxdepth 1 -name '*.png' | wc -l) 张截图 -> $dir"
        else
            echo "$size $name: 失败（见 $dir/run.log 与 $dir/data/log.txt）" >&2
            failed=1
        fi
    done
done
exit "$failed"
