#!/usr/bin/env bash
# A win's reward doubled by a video watched to the end; with videos that
# fail, the notice instead, in the place of the reward button, and the
# reward paid once.
source "$(dirname "$0")/common.bash"
store() { python3 "$here/store.py" "$tmp/data/brawlkin.db" "$@"; }
fail() { echo "$1"; cat "$tmp/log" 2>/dev/null; exit 1; }
W="Canvas/WinScreen"
close_ad="Ads/Screen/CloseButton"

display "$build/brawlkin" --menu --ads none --frames 2 --data-dir "$tmp/data" 2>"$tmp/log" ||
    fail "the game did not start"
# A player this far above the enemy wins at the first blow.
store set PLAYERLEVELKEY 10000.0

display "$build/brawlkin" --match --size 640x360 --autoplay --frames 3000 --frame-time 0.02 --data-dir "$tmp/data" \
    --at 5:click=$close_ad --at 5:click=$W/RewardButton --at 5:wait=270 --at 5:click=$close_ad \
    --at 5:wait=40 --at 5:shot="$tmp/doubled.png" --at 5:quit 2>"$tmp/log" ||
    fail "the doubled match failed"
check_png "$tmp/doubled.png" colours 30 || fail "the doubled win screen looks wrong"
won="$(($(store get OWNEDMONEYKEY) - 10000))"
[ $((won % 2)) -eq 0 ] && [ "$won" -ge 1000 ] && [ "$won" -le 3000 ] ||
    fail "a doubled stage-1 win paid $won coins, wanted twice 500 to 1500"

before="$(store get OWNEDMONEYKEY)"
display "$build/brawlkin" --match --size 640x360 --ads fail --autoplay --frames 3000 --frame-time 0.02 \
    --data-dir "$tmp/data" --at 5:click=$close_ad --at 5:click=$W/RewardButton --at 5:wait=120 \
    --at 5:shot="$tmp/notice.png" --at 5:click=Canvas/FailedNotice/CloseButton --at 5:quit \
    2>"$tmp/log" || fail "the failing-video match failed"
check_png "$tmp/notice.png" colours 30 || fail "the notice screenshot looks wrong"
won="$(($(store get OWNEDMONEYKEY) - before))"
[ "$won" -ge 500 ] && [ "$won" -le 1500 ] || fail "a stage-2 win with a failed video paid $won coins"
echo "double reward ok"
