#!/usr/bin/env bash
# Kills the lab (`brawlkin-lab matches --data-dir`) and the game (a window
# playing match after match with the autopilot) with SIGKILL at random
# instants, again and again on one store, and checks after each kill that
# nothing acknowledged is lost. The lab prints each match line after its
# coins were committed, so the stored money is at least the start plus every
# coin printed; the game logs "… N owned" once the store holds N. Also
# checks the file's integrity and that no store line was told (a killed
# writer leaves nothing damaged).
#   tests/kill/store_kills.sh BUILD_DIR [KILLS] [LONGEST_SECONDS] [lab|game|both]
# With both, the kills alternate between the two. The game needs a display:
# without one the whole run goes under xvfb-run. Not part of ctest (it takes
# minutes); run it by hand after touching the store.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
kills="${2:-100}"
longest="${3:-12}"
which="${4:-both}"
case "$which" in lab | game | both) ;; *) echo "store_kills: lab, game or both, not $which"; exit 2 ;; esac
if [ "$which" != lab ] && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
lab="$build/brawlkin-lab"
game="$build/brawlkin"
command -v sqlite3 >/dev/null || { echo "store_kills: needs the sqlite3 command"; exit 2; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# A window of a match played at 15 steps a frame, on to the next match at each win.
next=()
for _ in $(seq 30); do next+=(--at 1:click=Canvas/WinScreen/NextButton); done

acknowledged=10000 # the money a fresh store starts with
lost=0 damaged=0 stored=10000 runs=(0 0)
for k in $(seq 1 "$kills"); do
    side="$which"
    [ "$which" = both ] && side=$([ $((k % 2)) -eq 1 ] && echo lab || echo game)
    if [ "$side" = lab ]; then
        stdbuf -oL "$lab" matches --count 1000 --seed "$k" --data-dir "$dir/data" \
            >"$dir/out" 2>"$dir/err" &
        runs[0]=$((runs[0] + 1))
    else
        "$game" --match --autoplay --ads none --frame-time 0.3 --quality 0 --size 320x240 \
            --seed "$k" --data-dir "$dir/data" --verbose "${next[@]}" >"$dir/out" 2>"$dir/err" &
        runs[1]=$((runs[1] + 1))
    fi
    pid=$!
    sleep "$(awk -v r="$RANDOM" -v m="$longest" 'BEGIN { printf "%.2f", 0.05 + r / 32767 * m }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ "$side" = lab ]; then
        paid=$(sed -n 's/^match: .* coins=\([0-9]*\) .*/\1/p' "$dir/out" | awk '{ s += $1 } END { print s + 0 }')
        acknowledged=$((acknowledged + paid))
    else
        owned=$(sed -n 's/^match: .* \([0-9]*\) owned$/\1/p' "$dir/err" | tail -n 1)
        acknowledged=${owned:-$acknowledged}
    fi
    db="$dir/data/brawlkin.db"
    [ -e "$db" ] || continue
    [ "$(sqlite3 "$db" 'pragma integrity_check')" = ok ] || damaged=$((damaged + 1))
    stored=$(sqlite3 "$db" "select value from kv where key = 'OWNEDMONEYKEY'")
    stored=${stored:-10000}
    if [ "$stored" -lt "$acknowledged" ]; then
        lost=$((lost + 1))
        echo "kill $k ($side): stored money $stored, acknowledged $acknowledged"
    fi
    # What is stored is the truth from here on: a match whose coins were saved
    # but not yet told when the kill came counts as acknowledged now.
    acknowledged=$stored
    if grep -q "store:" "$dir/err"; then
        damaged=$((damaged + 1))
        echo "kill $k ($side): $(grep "store:" "$dir/err" | head -1)"
    fi
done
echo "store_kills: $kills kills (lab ${runs[0]}, game ${runs[1]}), $lost lost acknowledged values," \
    "$damaged damaged or told, money $stored"
[ "$lost" -eq 0 ] && [ "$damaged" -eq 0 ]
