#!/usr/bin/env bash
# The duel in a window with the autopilot on the stick: sky, the level's floor
# and two fighters in view, and the stick drawn at the bottom left.
source "$(dirname "$0")/common.bash"
display "$build/brawlkin" --duel --autoplay --frames 60 --frame-time 0.02 --data-dir "$tmp/data" \
    --screenshot "$tmp/duel.png" 2>"$tmp/log"
test -s "$tmp/duel.png" || { echo "no screenshot written"; cat "$tmp/log"; exit 1; }
check_png "$tmp/duel.png" colours 40 sky prop
