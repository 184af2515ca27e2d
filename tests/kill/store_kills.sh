#!/usr/bin/env bash
# Kills `brawlkin-lab matches --data-dir` with SIGKILL at random instants, again
# and again on one store, and checks after each kill that nothing the lab had
# acknowledged is lost: every match line it printed comes after its coins were
# committed, so the stored money is at least the start plus every coin
# printed. Also checks the file's integrity and that no store line was logged
# (a killed writer leaves nothing damaged).
#   tests/kill/store_kills.sh BUILD_DIR [KILLS] [LONGEST_SECONDS]
# Not part of ctest (it takes minutes); run it by hand after touching the store.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
kills="${2:-100}"
longest="${3:-12}"
lab="$build/brawlkin-lab"
command -v sqlite3 >/dev/null || { echo "store_kills: needs the sqlite3 command"; exit 2; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
acknowledged=10000 # the money a fresh store starts with
lost=0 damaged=0 stored=0
for k in $(seq 1 "$kills"); do
    stdbuf -oL "$lab" matches --count 1000 --seed "$k" --data-dir "$dir/data" \
        >"$dir/out" 2>"$dir/err" &
    pid=$!
    sleep "$(awk -v r="$RANDOM" -v m="$longest" 'BEGIN { printf "%.2f", 0.05 + r / 32767 * m }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    paid=$(sed -n 's/^match: .* coins=\([0-9]*\) .*/\1/p' "$dir/out" | awk '{ s += $1 } END { print s + 0 }')
    acknowledged=$((acknowledged + paid))
    db="$dir/data/brawlkin.db"
    [ -e "$db" ] || continue
    [ "$(sqlite3 "$db" 'pragma integrity_check')" = ok ] || damaged=$((damaged + 1))
    stored=$(sqlite3 "$db" "select value from kv where key = 'OWNEDMONEYKEY'")
    stored=${stored:-10000}
    if [ "$stored" -lt "$acknowledged" ]; then
        lost=$((lost + 1))
        echo "kill $k: stored money $stored, acknowledged $acknowledged"
    fi
    # What is stored is the truth from here on: a match whose coins were saved
    # but not yet printed when the kill came counts as acknowledged now.
    acknowledged=$stored
    if grep -q "store:" "$dir/err"; then
        damaged=$((damaged + 1))
        echo "kill $k: $(grep "store:" "$dir/err" | head -1)"
    fi
done
echo "store_kills: $kills kills, $lost lost acknowledged values, $damaged damaged or told, money $stored"
[ "$lost" -eq 0 ] && [ "$damaged" -eq 0 ]
