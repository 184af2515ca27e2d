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

# Matches played by worker processes print what one process prints, line for
# line in seed order, a worker's error included.
run matches --count 3 --seed 4 --max-seconds 4 --jobs 1 >"$tmp/j1" 2>/dev/null || true
run matches --count 3 --seed 4 --max-seconds 4 --jobs 3 >"$tmp/j3" 2>/dev/null || true
grep -q "^match: seed=6 " "$tmp/j1" || { echo "matches printed no line for seed 6"; cat "$tmp/j1"; exit 1; }
cmp -s "$tmp/j1" "$tmp/j3" || { echo "--jobs 3 printed otherwise than --jobs 1:"; diff "$tmp/j1" "$tmp/j3"; exit 1; }
# A fighter index the data file has not, saved in the store: each worker
# finds it as it opens the store.
run matches --count 1 --max-seconds 0.1 --data-dir "$tmp/store" >/dev/null 2>&1 || true
python3 "$(dirname "$0")/../gui/store.py" "$tmp/store/brawlkin.db" set CHOOSENCHARACTERKEY 99
run matches --count 2 --data-dir "$tmp/store" --jobs 1 >"$tmp/e1" 2>/dev/null || true
run matches --count 2 --data-dir "$tmp/store" --jobs 2 >"$tmp/e2" 2>/dev/null || true
grep -q "^result: FAIL the saved fighter index 99" "$tmp/e2" || { echo "a worker's error was lost:"; cat "$tmp/e2"; exit 1; }
cmp -s "$tmp/e1" "$tmp/e2" || { echo "a worker's error read otherwise:"; diff "$tmp/e1" "$tmp/e2"; exit 1; }

run scenario crowd --fighters 3 --seconds 0.2 >"$tmp/crowd" 2>/dev/null || true
grep -qx "fighters: 3" "$tmp/crowd" && grep -Eq "^real_time: (yes|no)$" "$tmp/crowd" &&
    grep -q "^step_ms_p99: " "$tmp/crowd" || { echo "crowd gave no timings"; cat "$tmp/crowd"; exit 1; }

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
expect_error "--jobs" matches --jobs 0
echo "lab command line ok"
