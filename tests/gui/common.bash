# Shared by the windowed tests: $1 is the build directory. Runs under the
# virtual display scripts/test provides, or makes one when run alone.
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d)"
# BK_KEEP=DIR keeps a copy of the run's files (screenshots, store, log) there.
trap '[ -n "${BK_KEEP:-}" ] && cp -r "$tmp" "$BK_KEEP"; rm -rf "$tmp"' EXIT
display() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}
check_png() { python3 "$here/png_check.py" "$@"; }
