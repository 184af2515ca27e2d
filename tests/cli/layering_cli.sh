#!/usr/bin/env bash
# Dependencies point one way: app -> content -> game -> fighter -> platform,
# and only src/platform/ talks to the libraries under it or to its own
# wrappers of them. Every #include in src/ is checked against the prefixes its
# layer may not name; each breach is one line (file:line: what it includes),
# and any breach fails the test.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"

# What only the platform layer may include: SDL, Bullet, OpenGL, OpenAL,
# SQLite and the stb loaders behind the renderer and the fonts.
libraries="SDL SDL2/ btBullet BulletCollision/ BulletDynamics/ LinearMath/ epoxy/ GL/ AL/ sqlite3 stb/"
# And the platform's own wrappers of them, kept in folders of their own.
libraries="$libraries platform/physics/bullet/ platform/render/gl/"

# layer | prefixes its files may not include (split on spaces)
layers=(
    "app|$libraries"
    "content|app/ $libraries"
    "game|app/ content/ $libraries"
    "fighter|app/ content/ game/ $libraries"
    "platform|app/ content/ game/ fighter/"
)

breaches=0
for entry in "${layers[@]}"; do
    layer="${entry%%|*}"
    read -r -a forbidden <<<"${entry#*|}"
    [ -d "$src/$layer" ] || { echo "layering: src/$layer is missing" >&2; exit 1; }
    while IFS= read -r hit; do
        file="${hit%%:*}"
        rest="${hit#*:}"
        line="${rest%%:*}"
        target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"${rest#*:}")"
        for prefix in "${forbidden[@]}"; do
            if [[ "$target" == "$prefix"* ]]; then
                echo "layering: ${file#"$src"/}:$line: the $layer layer includes $target"
                breaches=$((breaches + 1))
            fi
        done
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$src/$layer" \
                 --include='*.h' --include='*.cpp' || true)
done

if [ "$breaches" -gt 0 ]; then
    echo "layering: $breaches include(s) point the wrong way (see above)" >&2
    exit 1
fi
