#!/usr/bin/env bash
# The daily wheel played with the mouse: a ticket and a video watched to the
# end pay a prize and spend the ticket; a skipped video and a failing one
# spend nothing and show the notice; tickets refill by the hours away from
# the menu (the clock put ahead) and stop at 8.
source "$(dirname "$0")/common.bash"
store() { python3 "$here/store.py" "$tmp/data/brawlkin.db" "$@"; }
fail() { echo "$1"; cat "$tmp/log" 2>/dev/null; exit 1; }
M="Canvas/MainScreen"
S="Canvas/SpinScreen"
close_ad="Ads/Screen/CloseButton"

# The menu opens with an interstitial; its close button comes after 3 s. A
# video's close button skips it until its 5 s are up, then collects.
display "$build/brawlkin" --menu --frames 1400 --frame-time 0.02 --data-dir "$tmp/data" \
    --at 5:click=$close_ad --at 5:click=$M/SpinButton --at 5:wait=3 --at 5:shot="$tmp/wheel.png" \
    --at 5:click=$S/SpinNowButton --at 5:wait=30 --at 5:shot="$tmp/video.png" \
    --at 5:wait=240 --at 5:click=$close_ad --at 5:wait=100 --at 5:shot="$tmp/turning.png" \
    --at 5:wait=160 --at 5:shot="$tmp/claim.png" --at 5:click=Canvas/ClaimScreen/ClaimButton \
    --at 5:click=$S/SpinNowButton --at 5:wait=10 --at 5:click=$close_ad --at 5:wait=3 \
    --at 5:shot="$tmp/skipped.png" --at 5:click=Canvas/FailedNotice/FailedNoticeCloseButton \
    --at 5:quit 2>"$tmp/log" || fail "the spin run failed"
for shot in wheel video turning claim skipped; do
    check_png "$tmp/$shot.png" colours 20 || fail "the $shot screenshot looks wrong"
done
[ "$(store get ONWEDTICKETKEY)" -eq 7 ] || fail "tickets: $(store get ONWEDTICKETKEY), wanted 7 (one spin paid, one skipped)"
money="$(store get OWNEDMONEYKEY)"
case "$((money - 10000))" in
500 | 1000 | 2500 | 3000 | 4500 | 6000 | 10000 | 100000) ;;
*) fail "coins: $money, wanted 10000 and one prize of the wheel" ;;
esac

# Every video fails: the notice, and nothing spent.
display "$build/brawlkin" --menu --ads fail --frames 600 --frame-time 0.02 --data-dir "$tmp/data" \
    --at 5:click=$close_ad --at 5:click=$M/SpinButton --at 5:click=$S/SpinNowButton \
    --at 5:wait=20 --at 5:shot="$tmp/failing.png" --at 5:wait=80 --at 5:shot="$tmp/notice.png" \
    --at 5:click=Canvas/FailedNotice/FailedNoticeCloseButton --at 5:quit 2>"$tmp/log" ||
    fail "the failing-video run failed"
check_png "$tmp/notice.png" colours 20 || fail "the notice screenshot looks wrong"
[ "$(store get ONWEDTICKETKEY)" -eq 7 ] || fail "a failed video spent a ticket"
[ "$(store get OWNEDMONEYKEY)" -eq "$money" ] || fail "a failed video paid coins"

# Three hours away: three tickets more; eleven more hours: full, and no more.
store set ONWEDTICKETKEY 2
display "$build/brawlkin" --menu --ads none --clock-ahead 10800 --frames 10 --data-dir "$tmp/data" \
    2>"$tmp/log" || fail "the first refill run failed"
[ "$(store get ONWEDTICKETKEY)" -eq 5 ] || fail "3 hours away: $(store get ONWEDTICKETKEY) tickets, wanted 5"
display "$build/brawlkin" --menu --ads none --clock-ahead 50400 --frames 10 --data-dir "$tmp/data" \
    --at 2:click=$M/SpinButton --at 2:wait=2 --at 2:shot="$tmp/full.png" 2>"$tmp/log" ||
    fail "the second refill run failed"
[ "$(store get ONWEDTICKETKEY)" -eq 8 ] || fail "11 more hours: $(store get ONWEDTICKETKEY) tickets, wanted 8"
echo "daily spin ok"
