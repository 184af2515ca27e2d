#!/usr/bin/env bash
# The lab draws a picture every K fixed steps into the frames folder, from a
# hidden window, and still reports its figures.
source "$(dirname "$0")/common.bash"
display "$build/brawlkin-lab" scenario props --seconds 1 --frames-dir "$tmp/frames" --every 25 \
    >"$tmp/out" 2>"$tmp/log" || true # one second is too short for the props to rest
grep -q "^result: " "$tmp/out" || { echo "no result line"; cat "$tmp/out" "$tmp/log"; exit 1; }
grep -qx "pictures: 3" "$tmp/out" || { echo "expected 3 pictures"; cat "$tmp/out" "$tmp/log"; exit 1; }
for step in 000000 000025 000050; do
    test -s "$tmp/frames/step_$step.png" || { echo "missing step_$step.png"; ls "$tmp/frames"; exit 1; }
done
check_png "$tmp/frames/step_000050.png" colours 30 sky ground prop
