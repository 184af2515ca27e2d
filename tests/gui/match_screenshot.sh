#!/usr/bin/env bash
# A match (--match skips the menu): a level (its sky varies), two fighters
# and their health bars, with the autopilot on the stick.
source "$(dirname "$0")/common.bash"
display "$build/brawlkin" --match --ads none --autoplay --frames 120 --frame-time 0.02 --data-dir "$tmp/data" \
    --screenshot "$tmp/match.png" 2>"$tmp/log"
test -s "$tmp/match.png" || { echo "no screenshot written"; cat "$tmp/log"; exit 1; }
check_png "$tmp/match.png" colours 40 prop
