#!/usr/bin/env bash
# The lab runs with no display at all: it lists its scenarios, runs one as
# key: value lines ending in a result line, gives the same figures for the
# same seed, and turns an unknown scenario or flag into one line and exit 2.
set -euo pipefail
lab="$1/brawlkin-lab"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$lab" "$@"; }

run list >"$tmp/list"
grep -q "^props " "$tmp/list" || { echo "list does not name props"; cat "$tmp/list"; exit 1; }

run scenario props --seconds 3 --seed 5 >"$tmp/a" 2>"$tmp/log" || true
tail -n 1 "$tmp/a" | grep -Eq "^result: (ok|FAIL .+)$" || { echo "no result line last"; cat "$tmp/a"; exit 1; }
bad="$(grep -Ev '^[a-z0-9_]+: [^ ].*$' "$tmp/a" || true)"
[ -z "$bad" ] || { echo "lines that are not 'key: value':"; echo "$bad"; exit 1; }
grep -q "^scenario: props$" "$tmp/a"
grep -q "^seed: 5$" "$tmp/a"
grep -q "^largest_penetration: " "$tmp/a"
grep -q "^crate_1_rest_height: " "$tmp/a"
grep -Eq "^all_at_rest: (yes|no)$" "$tmp/a"

run scenario props --seconds 3 --seed 5 >"$tmp/b" 2>/dev/null || true
cmp -s "$tmp/a" "$tmp/b" || { echo "the same seed gave different figures:"; diff "$tmp/a" "$tmp/b"; exit 1; }

# A switch stands alone or takes 0 or 1; the flag after it is read as a flag.
run scenario walk --run --seconds 0.5 >"$tmp/c" 2>/dev/null || true
grep -qx "run: yes" "$tmp/c" || { echo "walk --run did not run"; cat "$tmp/c"; exit 1; }
run scenario walk --run 0 --seconds 0.5 >"$tmp/c" 2>/dev/null || true
grep -qx "run: no" "$tmp/c" || { echo "walk --run 0 ran"; cat "$tmp/c"; exit 1; }

expect_error() {
    local needle="$1"
    shift
    set +e
    run "$@" >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    set -e
    [ "$rc" -eq 2 ] || { echo "brawlkin-lab $*: exit $rc, wanted 2"; cat "$tmp/err"; exit 1; }
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "brawlkin-lab $*: wanted one line:"; cat "$tmp/err"; exit 1; }
    grep -q -- "$needle" "$tmp/err" || { echo "brawlkin-lab $*: the line does not name $needle"; cat "$tmp/err"; exit 1; }
    [ ! -s "$tmp/out" ] || { echo "brawlkin-lab $*: printed figures anyway"; exit 1; }
}
expect_error "nosuch" scenario nosuch
expect_error "--bogus" scenario props --bogus
expect_error "--seconds" scenario props --seconds -1
expect_error "--seed" scenario props --seed x
expect_error "--every" scenario props --every 5
expect_error "scenario needs a NAME" scenario
expect_error "frobnicate" frobnicate
expect_error '"2"' scenario walk --run 2
echo "lab command line ok"
