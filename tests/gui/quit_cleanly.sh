#!/usr/bin/env bash
# The game runs until asked to stop; a request to close ends it cleanly with
# exit code 0 (the system's quit request goes the same way as closing the window).
source "$(dirname "$0")/common.bash"
run() {
    "$build/brawlkin" --data-dir "$tmp/data" 2>"$tmp/log" &
    pid=$!
    sleep 3
    kill -0 "$pid" || { echo "the game stopped by itself"; cat "$tmp/log"; exit 1; }
    kill -TERM "$pid"
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        echo "the game did not quit within 5 s of being asked"
        exit 1
    fi
    wait "$pid"
}
export -f run
export build tmp
display bash -c run
