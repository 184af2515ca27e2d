#!/usr/bin/env bash
# From the start-up scene to a match as a player goes: consent, the menu, a
# graphics level and both volumes changed, PLAY through the loading scene;
# the music plays on through every scene, and the settings survive a restart.
source "$(dirname "$0")/common.bash"
store() { python3 "$here/store.py" "$tmp/data/brawlkin.db" "$@"; }
fail() { echo "$1"; cat "$tmp/log" 2>/dev/null; exit 1; }
Set="Canvas/SettingsScreen"

display "$build/brawlkin" --frames 900 --frame-time 0.02 --data-dir "$tmp/data" --stats \
    --at 5:shot="$tmp/consent.png" --at 5:click=Ads/Consent/AllowButton \
    --at 5:wait=100 --at 5:shot="$tmp/startup.png" \
    --at 5:click=Ads/Screen/CloseButton --at 5:click=Canvas/MainScreen/SettingsButton \
    --at 5:click=$Set/GraphicsMedium --at 5:click=$Set/MusicSlider --at 5:click=$Set/EffectsSlider \
    --at 5:wait=2 --at 5:shot="$tmp/settings.png" --at 5:click=$Set/SettingsCloseButton \
    --at 5:click=Canvas/MainScreen/PlayButton --at 5:wait=60 --at 5:quit \
    >"$tmp/stats" 2>"$tmp/log" || fail "the run from the start-up scene failed"
for shot in consent startup settings; do
    check_png "$tmp/$shot.png" colours 12 || fail "the $shot screenshot looks wrong"
done
grep -q "^music_heard_in: Start-up, Main Menu, 4. Loading, Match$" "$tmp/stats" ||
    fail "the music was heard in: $(grep music_heard_in "$tmp/stats")"
grep -q "^music_breaks: 0$" "$tmp/stats" || fail "the music stopped or restarted: $(grep music_breaks "$tmp/stats")"
[ "$(store get ADSCONSENTCHOICE)" -eq 1 ] || fail "the consent choice was not saved"
[ "$(store get SELECTEDGRAPHICSKEY)" -eq 1 ] || fail "the graphics level was not saved"

# A restart: medium graphics (1024 shadows, 85 % of the pixels), the volumes heard again.
display "$build/brawlkin" --menu --ads none --frames 30 --frame-time 0.02 --data-dir "$tmp/data" \
    --stats --at 3:click=Canvas/MainScreen/SettingsButton --at 3:wait=2 \
    --at 3:shot="$tmp/restarted.png" >"$tmp/stats" 2>"$tmp/log" || fail "the restart failed"
grep -q "^shadow_map: 1024$" "$tmp/stats" || fail "after a restart: $(grep shadow_map "$tmp/stats")"
grep -q "^view_resolution: 1088x612$" "$tmp/stats" || fail "after a restart: $(grep view_resolution "$tmp/stats")"
grep -q "^music_volume: 0.500$" "$tmp/stats" || fail "after a restart: $(grep music_volume "$tmp/stats")"
[ "$(store get CURRENTVOLUMESFX)" = "0.5" ] || fail "effects volume: $(store get CURRENTVOLUMESFX)"
echo "settings and music ok"
