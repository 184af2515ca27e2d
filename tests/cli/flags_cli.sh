#!/usr/bin/env bash
# Every numeric flag of both binaries has a range. A value outside it, or one
# that is no number, is one line on stderr naming the flag and exit code 2,
# told before anything starts: no window, engine, sound or store (so no
# display is needed, nothing else is logged, and nothing hangs).
set -euo pipefail
build="$(cd "$1" && pwd)"
game="$build/brawlkin"
lab="$build/brawlkin-lab"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
long="$(head -c 100000 /dev/zero | tr '\0' 7)"

# binary | what the line names | the arguments (split on spaces)
cases=(
    "game|--stand-ins|--stand-ins 1000000"
    "game|--stand-ins|--stand-ins -1"
    "game|--level|--level 9999"
    "game|--level 99: there are only|--level 99"
    "game|--level|--level 0"
    "game|--size (width)|--size 100000x100000"
    "game|--size (height)|--size 640x10"
    "game|--size|--size 1280"
    "game|--frames|--frames 99999999999"
    "game|--frames|--frames -5"
    "game|--frame-time|--frame-time nan"
    "game|--frame-time|--frame-time inf"
    "game|--frame-time|--frame-time 0"
    "game|--quality|--quality 3"
    "game|--seed|--seed -1"
    "game|--seed|--seed 18446744073709551616"
    "game|--frames needs a value|--frames"
    "game|--record cannot go with --duel|--record $tmp/r.replay --duel"
    "game|--replay cannot go with --seed|--replay $tmp/r.replay --seed 3"
    "game|--replay cannot go with --autoplay|--replay $tmp/r.replay --autoplay"
    "game|cannot write the replay|--record $tmp/no/such/folder/r.replay"
    "game|cannot read the replay|--replay $tmp/missing.replay"
    "lab|--dir|scenario shove --dir nan,0"
    "lab|--dir|scenario shove --dir inf,1"
    "lab|--dir|scenario shove --dir 0,0"
    "lab|--dir|scenario shove --dir 1"
    "lab|--impulse|scenario shove --impulse 1e9"
    "lab|--impulse|scenario shove --impulse nan"
    "lab|--height|scenario drop --height -1"
    "lab|--stick|scenario walk --stick 2,0"
    "lab|--stick|scenario turn --stick 0,0"
    "lab|--distance|scenario approach --distance 20"
    "lab|--distance (with --gun)|scenario approach --gun --distance 8"
    "lab|--hold|scenario punch --hold 0"
    "lab|--gap|scenario kick --gap 10"
    "lab|--hold|scenario grab --hold 100"
    "lab|--seconds|scenario props --seconds nan"
    "lab|--seconds|scenario props --seconds inf"
    "lab|--every|scenario props --frames-dir $tmp/f --every 0"
    "lab|--stage|matches --stage 2147483647"
    "lab|--stage|matches --stage 100001"
    "lab|--stage|matches --stage 0"
    "lab|--count|matches --count 0"
    "lab|--count|matches --count 1000000000"
    "lab|--player|matches --player 9999"
    "lab|--player 4: assets/fighters.json has 4 fighters|matches --player 4"
    "lab|--max-seconds|matches --max-seconds 0"
    "lab|--max-seconds|matches --max-seconds nan"
    "lab|--seed|matches --seed x"
)
failed=0
check() {
    local which="$1" needle="$2"
    shift 2
    local bin="$game"
    [ "$which" = lab ] && bin="$lab"
    set +e
    (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp/home" timeout 20 "$bin" "$@") \
        >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    set -e
    local ran=no
    [ -s "$tmp/out" ] || [ -e "$tmp/home" ] && ran=yes
    rm -rf "$tmp/home"
    local what="$which $(echo "$*" | head -c 80)"
    if [ "$rc" -ne 2 ]; then
        echo "$what: exit $rc, wanted 2"; head -c 400 "$tmp/err"; failed=1; return
    fi
    if [ "$(wc -l <"$tmp/err")" -ne 1 ]; then
        echo "$what: wanted one line, got:"; head -c 400 "$tmp/err"; failed=1; return
    fi
    if ! grep -qF -- "$needle" "$tmp/err"; then
        echo "$what: the line does not name $needle:"; cat "$tmp/err"; failed=1; return
    fi
    if [ "$(wc -c <"$tmp/err")" -gt 300 ]; then
        echo "$what: a line of $(wc -c <"$tmp/err") bytes"; failed=1; return
    fi
    if [ "$ran" = yes ]; then
        echo "$what: ran anyway (printed figures or made a data folder)"; failed=1; return
    fi
}
for c in "${cases[@]}"; do
    IFS='|' read -r which needle args <<<"$c"
    # shellcheck disable=SC2086
    check "$which" "$needle" $args
done
# What was given is quoted short and on one line, whatever it holds.
check game "--frames" --frames "$long"
check lab "--stage" matches --stage "$long"
check game "unknown flag" "--bogus
result: ok"
check lab "--dir" scenario shove --dir "1,$long"
[ "$failed" -eq 0 ] || exit 1
echo "flag ranges ok: ${#cases[@]} cases and 4 long or odd values"
