#!/usr/bin/env bash
# The game opens the test arena and its screenshot shows what a player would
# see: sky at the top, the floor below, props in the middle, many colours.
source "$(dirname "$0")/common.bash"
display "$build/brawlkin" --arena --frames 90 --frame-time 0.0333 --data-dir "$tmp/data" \
    --screenshot "$tmp/arena.png" 2>"$tmp/log"
test -s "$tmp/arena.png" || { echo "no screenshot written"; cat "$tmp/log"; exit 1; }
check_png "$tmp/arena.png" colours 40 sky ground prop
# --data-dir put the save store there.
test -f "$tmp/data/brawlkin.db" || { echo "no save store in --data-dir"; ls -la "$tmp/data" 2>&1; exit 1; }
