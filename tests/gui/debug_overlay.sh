#!/usr/bin/env bash
# With the debug overlay on, the frame figures are written in a dark panel at
# the top left and the arena still shows behind it.
source "$(dirname "$0")/common.bash"
display "$build/brawlkin" --arena --frames 20 --frame-time 0.0333 --debug --data-dir "$tmp/data" \
    --screenshot "$tmp/debug.png" 2>"$tmp/log"
check_png "$tmp/debug.png" panel ground prop
