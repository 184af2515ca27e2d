#!/usr/bin/env bash
# A match played in the window (600 frames, so that blows land even when
# the window draws fast and each frame is short) at the window's own frame
# times, its opening
# advertisement closed by a click (the match waits under it) and the
# autopilot on the stick, is recorded with --record; the lab plays the file
# headless to the same hash, blows landed on the way, and --replay plays it
# back in the window to that hash too. A damaged replay is one line and
# exit 2 before any window opens.
source "$(dirname "$0")/common.bash"
fail() { echo "$1"; cat "$tmp/log" 2>/dev/null; exit 1; }
file="$tmp/window.replay"

display "$build/brawlkin" --record "$file" --data-dir "$tmp/data" --autoplay --frames 600 \
    --at 2:click=Ads/Screen/CloseButton >"$tmp/out" 2>"$tmp/log" || fail "the recorded run failed"
recorded="$(sed -n 's/^hash: //p' "$tmp/out")"
[ -n "$recorded" ] && [ -s "$file" ] || fail "no replay written: $(cat "$tmp/out")"
# The advertisement held the match for some frames, then it went on; the
# frame times are the window's own, not one fixed step.
frames="$(sed -n '/^frames /,/^hash /p' "$file" | sed '1d;$d')"
grep -q '^[^ ]* 0x0p+0 ' <<<"$frames" || fail "no frame under the advertisement"
grep -q '^[^ ]* 0x1p+0 ' <<<"$frames" || fail "the match never went on"
[ "$(cut -d' ' -f1 <<<"$frames" | sort -u | wc -l)" -gt 10 ] || fail "the frame times are all alike"

env -u DISPLAY "$build/brawlkin-lab" replay "$file" >"$tmp/lab" 2>"$tmp/log" ||
    fail "the lab's replay failed: $(cat "$tmp/lab")"
grep -qx "hash: $recorded" "$tmp/lab" || fail "the lab replayed to another hash: $(cat "$tmp/lab")"
hits="$(sed -n 's/^match: .* hits=\([0-9]*\)\/\([0-9]*\) .*/\1 \2/p' "$tmp/lab")"
[ "$(awk '{ print $1 + $2 }' <<<"$hits")" -gt 0 ] || fail "no blow landed in the replayed match"

count="$(sed -n 's/^frames //p' "$file")"
display "$build/brawlkin" --replay "$file" --frames "$((count + 1))" >"$tmp/again" 2>"$tmp/log" ||
    fail "the window's replay failed: $(cat "$tmp/again")"
grep -qx "hash: $recorded" "$tmp/again" || fail "the window replayed to another hash: $(cat "$tmp/again")"

head -n 40 "$file" >"$tmp/cut.replay"
set +e
env -u DISPLAY "$build/brawlkin" --replay "$tmp/cut.replay" >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a cut replay: exit $rc, wanted 2"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "cut.replay:41: ends after" "$tmp/err" ||
    fail "a cut replay: wanted one line naming where it ends: $(cat "$tmp/err")"
echo "window replays ok"
