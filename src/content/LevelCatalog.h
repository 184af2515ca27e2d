#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

// The level layouts of assets/levels.json. Loading checks every field and
// throws std::runtime_error naming the file and the first bad field, e.g.
// "levels.json: levels[1].floor[0].size: expected 3 numbers".
//
// The file holds {"levels": [level, ...]}. A level:
//   name        text, unique; the level's root object is named after it
//   killHeight  world y below which a fighter or prop counts as fallen off
//   spawns      {"player": [x,y,z], "enemy": [x,y,z], "reset": [x,y,z]}: the
//               fighters stand on the first two; a fallen one is put back at
//               the third. Spawns must be on a floor piece with headroom.
//   sun         {"rotation": [x,y,z], "color", "intensity"}: shines along the
//               rotated +z, which must point down
//   sky         {"zenith", "horizon", "ground", "ambientSky", "ambientGround"
//               colours, "ambient", "fogStart", "fogDensity"}
//   floor       non-empty list of boxes: {"name", "center": [x,y,z], "size":
//               [x,y,z], "rotation"?: [x,y,z], "color", "tiles"?: {"size",
//               "color"}, "rim"?: {"width", "color"}}; tiles lay a checker of
//               the second colour on the top face, a rim a border stripe
//   props       list of {"name", "shape": "box" | "cylinder" | "sphere",
//               "center", "rotation"?, "color", "size" (box) or "radius"
//               (sphere) or "radius" and "height" (cylinder, along its y),
//               "mass"?}; with a mass a prop is loose, without one it is
//               fixed level geometry like the floor
// Positions in metres, rotations as Euler degrees [x, y, z] applied z, x, y;
// colours as hex "RRGGBB" (a leading # is allowed). A field marked ? may be
// left out; any field not listed is an error, so a misspelt one is caught.
class LevelCatalog {
public:
    struct Pattern {
        float size = 1; // tile edge, or rim width
        Vec3 color{0};
    };

    struct Piece {
        std::string name;
        Vec3 center{0};
        Vec3 size{1};
        Vec3 rotation{0};
        Vec3 color{0.7f};
        std::optional<Pattern> tiles;
        std::optional<Pattern> rim;
    };

    enum class Shape { Box, Cylinder, Sphere };

    struct Prop {
        std::string name;
        Shape shape = Shape::Box;
        Vec3 center{0};
        Vec3 rotation{0};
        Vec3 color{0.7f};
        Vec3 size{1};        // box
        float radius = 0.5f; // sphere, cylinder
        float height = 1;    // cylinder
        float mass = 0;      // 0: fixed
        bool loose() const { return mass > 0; }
        // Full extent in the prop's own space.
        Vec3 extent() const;
    };

    struct Sun {
        Vec3 rotation{0};
        Vec3 color{1};
        float intensity = 1;
    };

    struct Sky {
        Vec3 zenith{0}, horizon{0}, ground{0}, ambientSky{0}, ambientGround{0};
        float ambient = 0.5f;
        float fogStart = 12;
        float fogDensity = 0.02f;
    };

    struct Level {
        std::string name;
        float killHeight = -20;
        Vec3 playerSpawn{0}, enemySpawn{0}, resetPoint{0};
        Sun sun;
        Sky sky;
        std::vector<Piece> floor;
        std::vector<Prop> props;
    };

    std::vector<Level> levels;

    // The level of that name, or null.
    const Level* find(std::string_view name) const;

    // Parses JSON text; file names the source in error messages.
    static LevelCatalog parse(std::string_view text, const std::string& file);
    static LevelCatalog load(const std::string& path);
    // assets/levels.json, loaded once.
    static const LevelCatalog& assets();
};

} // namespace bk
