#!/usr/bin/env bash
# The menu played with the mouse, as a player would: buy a fighter with
# enough coins, fail to buy one with too few, choose, upgrade, open the
# privacy link; then after a restart the purchase is still there, a match
# starts from the menu and its lose screen leads back to it.
source "$(dirname "$0")/common.bash"
store() { python3 "$here/store.py" "$tmp/data/brawlkin.db" "$@"; }
root="$(cd "$here/../.." && pwd)"
shop() { python3 -c "import json,sys; d=json.load(open(sys.argv[2])); print(eval(sys.argv[1]))" "$1" "$root/assets/shop.json"; }
fail() { echo "$1"; cat "$tmp/log" 2>/dev/null; exit 1; }

bruiser_cost="$(shop "d['cards'][1]['cost']")"
ace_cost="$(shop "d['cards'][3]['cost']")"
upgrade="$(shop "d['upgradePrice']")"
privacy="$(shop "d['links']['privacy']")"
[ "$bruiser_cost" -le 10000 ] && [ "$((10000 - bruiser_cost - upgrade))" -lt "$ace_cost" ] ||
    fail "the shop's prices no longer fit this test"

# The opener a click on PRIVACY starts: it writes down what it was given.
cat >"$tmp/opener" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/opened"
OPENER
chmod +x "$tmp/opener"

S="Canvas/ShopScreen"
BK_URL_OPENER="$tmp/opener" display "$build/brawlkin" --menu --ads none --frames 400 --frame-time 0.02 \
    --data-dir "$tmp/data" \
    --at 5:shot="$tmp/menu.png" \
    --at 6:click=Canvas/MainScreen/ShopButton --at 6:key=right --at 6:shot="$tmp/locked.png" \
    --at 6:click=$S/Card1/PickButton/Lock --at 6:shot="$tmp/bought.png" \
    --at 6:click=$S/Card1/PickButton \
    --at 6:key=right --at 6:key=right --at 6:click=$S/Card3/PickButton/Lock \
    --at 6:shot="$tmp/notice.png" --at 6:click=Canvas/MoneyNotice/MoneyNoticeCloseButton \
    --at 6:click=$S/ShopBackButton --at 6:click=Canvas/MainScreen/UpgradeButton \
    --at 6:click=Canvas/UpgradeScreen/BuyLevelButton --at 6:shot="$tmp/upgrade.png" \
    --at 6:click=Canvas/UpgradeScreen/UpgradeBackButton \
    --at 6:click=Canvas/MainScreen/PrivacyButton --at 6:quit 2>"$tmp/log" ||
    fail "the menu run failed"
for shot in menu locked bought notice upgrade; do
    test -s "$tmp/$shot.png" || fail "no $shot screenshot"
    check_png "$tmp/$shot.png" colours 30 || fail "the $shot screenshot looks wrong"
done
[ "$(store get OWNEDMONEYKEY)" -eq "$((10000 - bruiser_cost - upgrade))" ] ||
    fail "coins: $(store get OWNEDMONEYKEY), wanted 10000 - $bruiser_cost - $upgrade"
[ "$(store get BRUISERUNLOCKED 0)" -eq 1 ] || fail "the bought fighter is not unlocked"
[ "$(store get ACEUNLOCKED 0)" -eq 0 ] || fail "the fighter that cost too much was unlocked"
[ "$(store get CHOOSENCHARACTERKEY)" -eq 1 ] || fail "the chosen fighter was not saved"
[ "$(store get PLAYERLEVELKEY)" -eq 1 ] || fail "the upgrade did not raise the level"
for _ in $(seq 50); do [ -s "$tmp/opened" ] && break; sleep 0.1; done
[ "$(cat "$tmp/opened" 2>/dev/null)" = "$privacy" ] || fail "PRIVACY opened '$(cat "$tmp/opened" 2>/dev/null)'"

# A restart: the bought fighter can be picked at once (a locked one cannot).
# Enemies far above the player's level end the match at their first blow.
store set ENEMYLEVELKEY 10000.0
display "$build/brawlkin" --menu --ads none --size 480x270 --autoplay --frames 4000 --frame-time 0.02 \
    --data-dir "$tmp/data" \
    --at 5:click=Canvas/MainScreen/ShopButton --at 5:click=$S/Card1/PickButton \
    --at 5:click=$S/ShopBackButton --at 5:click=Canvas/MainScreen/PlayButton \
    --at 5:wait=30 --at 5:shot="$tmp/match.png" --at 5:click=Canvas/LoseScreen/LoseMenuButton \
    --at 5:click=Canvas/MainScreen/ShopButton --at 5:wait=5 --at 5:shot="$tmp/back.png" \
    --at 5:quit \
    2>"$tmp/log" || fail "the restart, match and way back failed"
check_png "$tmp/match.png" colours 30 || fail "the match from the menu looks wrong"
check_png "$tmp/back.png" colours 30 || fail "the menu after the match looks wrong"
[ "$(store get STAGEKEY 1)" -eq 1 ] || fail "a lost match changed the stage"
store get LASLOGININFOMEATIONKE >/dev/null || fail "leaving the menu saved no last visit"
echo "menu and shop ok"
