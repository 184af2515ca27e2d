#!/usr/bin/env bash
# The game's command line: help, and one clear line with exit code 2 for a
# bad flag, before any window opens (so no display is needed).
set -euo pipefail
game="$1/brawlkin"
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT

"$game" --help >"$out"
for flag in --frames --screenshot --data-dir --slow-motion-key --ads --clock-ahead --menu --help; do
    grep -q -- "$flag" "$out" || { echo "--help does not mention $flag"; exit 1; }
done

expect_error() {
    local needle="$1"
    shift
    set +e
    env -u DISPLAY "$game" "$@" >"$out" 2>"$err"
    local rc=$?
    set -e
    [ "$rc" -eq 2 ] || { echo "brawlkin $*: exit $rc, wanted 2"; cat "$err"; exit 1; }
    [ "$(wc -l <"$err")" -eq 1 ] || { echo "brawlkin $*: wanted one line, got:"; cat "$err"; exit 1; }
    grep -q -- "$needle" "$err" || { echo "brawlkin $*: the line does not name $needle:"; cat "$err"; exit 1; }
}
expect_error "--bogus" --bogus
expect_error "--frames" --frames
expect_error "--frames" --frames ten
expect_error "--frames" --frames 0
expect_error "--screenshot" --screenshot shot.png
expect_error "--quality" --quality 7
expect_error "--frame-time" --frame-time 2
expect_error "--ads" --ads always
expect_error "--clock-ahead" --clock-ahead soon
expect_error "--at" --at click=Canvas/MainScreen/PlayButton
expect_error "--at" --at 0:shot=a.png
expect_error "--at" --at 5:press=PlayButton
expect_error "--at" --at 5:key=a
expect_error "--at" --at 5:wait=0
expect_error "--at" --at 5:hold=up
expect_error "--at" --at 5:hold=up,0
expect_error "--at" --at 5:hold=a,10
expect_error "--at" --at 5:click=
expect_error "Escape" --slow-motion-key Escape
expect_error "--slow-motion-key" --slow-motion-key
echo "game command line ok"
