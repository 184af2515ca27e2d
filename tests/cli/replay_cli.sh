#!/usr/bin/env bash
# A lab match recorded with --record plays back headless to the same hash; a
# replay that differs by one stick value ends elsewhere and fails; one that is
# damaged, of another format or of other data files is one line and exit 2.
set -euo pipefail
lab="$1/brawlkin-lab"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$lab" "$@"; }

# Three seconds are enough to fight; the cap's FAIL line is not what is tested.
run matches --count 1 --seed 7 --max-seconds 3 --record "$tmp/rec" >"$tmp/out" 2>/dev/null || true
file="$tmp/rec/match-7.replay"
[ -s "$file" ] || { echo "no replay written"; cat "$tmp/out"; exit 1; }
recorded="$(sed -n 's/^match: .* hash=\([0-9a-f]*\).*/\1/p' "$tmp/out")"
run replay "$file" >"$tmp/play" 2>"$tmp/err" || { echo "replay failed"; cat "$tmp/play" "$tmp/err"; exit 1; }
grep -qx "hash: $recorded" "$tmp/play" || { echo "replay hash is not $recorded"; cat "$tmp/play"; exit 1; }
grep -qx "result: ok" "$tmp/play"
# The same line as the recorded match, figure for figure.
cmp -s <(grep "^match:" "$tmp/out") <(grep "^match:" "$tmp/play") ||
    { echo "the replay's line differs:"; grep "^match:" "$tmp/out" "$tmp/play"; exit 1; }

# One stick value changed, halfway: the match goes elsewhere.
awk 'NR == 13 + 60 { $0 = "0x1.47ae14p-6 0x1p+0 0x1p-1 0x1p-1 0" } { print }' "$file" >"$tmp/nudged.replay"
set +e
run replay "$tmp/nudged.replay" >"$tmp/play" 2>/dev/null
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "a nudged replay: exit $rc, wanted 1"; cat "$tmp/play"; exit 1; }
grep -q "^result: FAIL .*did not play the same" "$tmp/play"

expect_error() {
    local needle="$1" name="$2"
    set +e
    run replay "$tmp/$name" >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    set -e
    [ "$rc" -eq 2 ] || { echo "replay $name: exit $rc, wanted 2"; cat "$tmp/err"; exit 1; }
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "replay $name: wanted one line:"; cat "$tmp/err"; exit 1; }
    grep -qF -- "$needle" "$tmp/err" || { echo "replay $name: the line does not say $needle:"; cat "$tmp/err"; exit 1; }
    [ ! -s "$tmp/out" ] || { echo "replay $name: played anyway"; exit 1; }
}
head -n 40 "$file" >"$tmp/cut.replay"
expect_error "ends after" cut.replay
sed '1s/.*/brawlkin-replay 3/' "$file" >"$tmp/format.replay"
expect_error "format 3; this build plays format 2" format.replay
sed '2s/.*/data 0123456789abcdef/' "$file" >"$tmp/data.replay"
expect_error "recorded with other data files" data.replay
sed '15s/.*/0x1.47ae14p-6 0x1p+0 0x1p+3 0 0/' "$file" >"$tmp/range.replay"
expect_error ":15: expected a frame" range.replay
sed '5s/.*/player 9999/' "$file" >"$tmp/player.replay"
expect_error ":5: player must be a whole number from 0 to" player.replay
head -c 3000 /dev/urandom >"$tmp/noise.replay"
expect_error "noise.replay:1:" noise.replay
expect_error "cannot read the replay" missing.replay
echo "replays ok"
