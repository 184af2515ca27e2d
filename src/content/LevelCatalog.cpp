/*
 * Turns the text of the level file into Level values, throwing at the first fault. load reads the
 * file and hands its text to parse, which runs readLevel on each list entry; that in turn uses the
 * small readers for names, vectors, colours, patterns, pieces and props. Checks that need the
 * whole layout come last: floor and props become boxes, and vertical segments cast against them
 * prove that the spawns and the reset point have ground. The finished catalogue is a plain value,
 * and assets keeps one copy of it for the whole run.
 */
#include "content/LevelCatalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/JsonReader.h"
#include "platform/core/Printable.h"

namespace bk {

namespace {

// Level space is bounded so that a typo such as 1000 instead of 10 is caught.
constexpr float kReach = 500;
// A fighter needs this much clear height above a spawn and this much
// between the two spawns.
constexpr float kHeadroom = 1.8f;
// Distance from the spawn's centre to the four outer columns probed for standing room.
constexpr float kFighterHalfWidth = 0.25f;
// Measured across the ground only, so a difference in height does not count towards it.
constexpr float kSpawnGap = 1.5f;
// A spawn may float a little above the floor (the fighter drops onto it)
// but not more, and sink into it by no more than rounding.
constexpr float kSpawnAbove = 0.5f;
// Also sets where the headroom probes begin: at twice this height above the spawn.
constexpr float kSpawnSink = 0.05f;
// The reset point may hang this far above a fixed surface, since a fighter put back there drops
// onto it.
constexpr float kResetDrop = 10.0f;
// Keeps the kill height clear of every place a fighter is put, so nobody counts as fallen on
// arrival.
constexpr float kKillMargin = 2.0f;
// Counts the whole grid, although the checker draws only every other cell: 20 by 20 cells just
// pass.
constexpr int kMaxTiles = 400;

// Stream output drops trailing zeros and rounds to six digits, so the float 1.8 reads "1.8" in a
// fault and not "1.800000".
std::string str(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// With true here, the fault for a misspelt field also lists the fields that would have been
// accepted.
constexpr JsonWording kWording{"a list", true};

// The array and its length are checked before any element is read. The braces evaluate left to
// right, so a bad x is reported before a bad y.
Vec3 vec3(const JsonReader& r, float lo, float hi) {
    if (!r.node().is_array() || r.node().size() != 3) r.fail("expected 3 numbers");
    return {r.at(0).number(lo, hi), r.at(1).number(lo, hi), r.at(2).number(lo, hi)};
}

// Used for level, piece and prop names and for the shape word, so each of them is non-empty and
// free of slashes.
std::string name(const JsonReader& r) {
    std::string s = r.text();
    // Objects are found by paths such as "Floor/Deck".
    if (s.find('/') != std::string::npos)
        r.fail("must not contain '/', got " + Printable::quoted(s));
    return s;
}

// Takes six hex digits in either case, with or without one leading '#', and scales each pair to
// 0…1. "D64541" gives 214, 69 and 65, which become about 0.84, 0.27 and 0.25.
Vec3 color(const JsonReader& r) {
    if (!r.node().is_string()) r.fail("expected a hex colour such as \"D64541\"");
    std::string s = r.node().get<std::string>();
    std::string digits = !s.empty() && s[0] == '#' ? s.substr(1) : s;
    // Returns -1 for anything that is not a hex digit, which the check below relies on.
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The length is settled here because the decoding loop reads digits 0 to 5 without further
    // checks.
    bool ok = digits.size() == 6;
    for (char c : digits) ok = ok && hex(c) >= 0;
    if (!ok) r.fail("expected a hex colour such as \"D64541\", got " + Printable::quoted(s));
    Vec3 c;
    for (int i = 0; i < 3; ++i)
        c[i] = float(hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1])) / 255.0f;
    return c;
}

// A box the spawn checks test against: a floor piece, or a prop's bounds.
struct Solid {
    // Points at the name inside the Level, so a Solid must not outlive that Level, nor may its
    // lists change meanwhile.
    const std::string* name;
    Vec3 center;
    Quat rotation;
    // Half the size along the box's own axes, before rotation.
    Vec3 half;
    // False for loose props: they can block a spawn but do not count as ground, since they can be
    // pushed away.
    bool fixed;
};

// Distance along the segment from o (direction d, unit) to where it enters
// the box, 0 when it starts inside; nullopt when it misses within len.
std::optional<float> enter(const Solid& s, const Vec3& o, const Vec3& d, float len) {
    // Undoing the box's rotation on the start and the direction leaves an upright box round the
    // origin, so each axis can be tested alone.
    Quat inv = glm::inverse(s.rotation);
    Vec3 lo = inv * (o - s.center), ld = inv * d;
    // The part of the segment still inside every slab tested so far. Starting at 0 is what makes a
    // start inside the box return 0.
    float t0 = 0, t1 = len;
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this pair of faces: it lies between them all the way or not
        // at all, and dividing by the direction would blow up.
        if (std::abs(ld[i]) < 1e-9f) {
            if (lo[i] < -s.half[i] || lo[i] > s.half[i]) return std::nullopt;
            continue;
        }
        // Distances to the two faces on this axis. For a half height of 0.5, a start 0.55 above
        // the centre and a direction of -1, they are 1.05 and 0.05; the swap puts the entry, 0.05,
        // first.
        float a = (-s.half[i] - lo[i]) / ld[i], b = (s.half[i] - lo[i]) / ld[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // Left one slab before entering another, so it misses. Equal values, a bare touch, still
        // count as a hit.
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

// Cylinders and spheres are tested as their bounding boxes, so a spawn close to a round prop can
// be refused although the prop itself would clear it.
std::vector<Solid> solidsOf(const LevelCatalog::Level& l) {
    std::vector<Solid> out;
    for (const auto& p : l.floor)
        out.push_back({&p.name, p.center, euler(p.rotation), p.size * 0.5f, true});
    for (const auto& p : l.props)
        out.push_back({&p.name, p.center, euler(p.rotation), p.extent() * 0.5f, !p.loose()});
    return out;
}

// The nearest fixed surface straight below from, within len; nullopt over a drop.
std::optional<float> drop(const std::vector<Solid>& solids, const Vec3& from, float len) {
    // Stays empty when nothing fixed lies below, which the callers treat as a missing floor.
    std::optional<float> best;
    for (const Solid& s : solids)
        if (s.fixed)
            if (auto t = enter(s, from, -kUp, len); t && (!best || *t < *best)) best = t;
    return best;
}

// Asks two things of a spawn: a fixed surface close below it, and a free body-sized space above
// it.
void checkStandingRoom(const JsonReader& r, const std::vector<Solid>& solids, const Vec3& at) {
    // The segment runs from 0.05 m above the spawn to 0.5 m below it, so a floor exactly level
    // with the spawn is still met from above.
    if (!drop(solids, at + Vec3(0, kSpawnSink, 0), kSpawnSink + kSpawnAbove))
        r.fail("no floor within " + str(kSpawnAbove) + " m below it");
    // One column through the middle of the fighter and one on each side along x and z.
    const Vec3 offsets[] = {{0, 0, 0},
                            {kFighterHalfWidth, 0, 0},
                            {-kFighterHalfWidth, 0, 0},
                            {0, 0, kFighterHalfWidth},
                            {0, 0, -kFighterHalfWidth}};
    // Starting the probes 0.1 m up keeps the floor underfoot from counting as an obstacle. They
    // still end 1.8 m above the spawn, as their length is shortened by the same 0.1 m.
    float base = 2 * kSpawnSink;
    // Every solid counts here, loose props included, because a fighter cannot be created inside
    // one either.
    for (const Vec3& off : offsets)
        for (const Solid& s : solids)
            if (enter(s, at + off + Vec3(0, base, 0), kUp, kHeadroom - base))
                r.fail("a fighter there would stand inside " + Printable::quoted(*s.name));
}

// Reads "tiles" and "rim" alike; they differ only in what the size is called and in its range. A
// missing field gives nullopt, which later means nothing is drawn.
std::optional<LevelCatalog::Pattern> pattern(const JsonReader& r, const char* key, float lo,
                                             float hi) {
    if (!r.has(key)) return std::nullopt;
    JsonReader p = r.field(key);
    // Wrapped in a string_view so that the characters are compared and not the two pointers.
    const char* sizeKey = std::string_view(key) == "rim" ? "width" : "size";
    p.only({sizeKey, "color"});
    return LevelCatalog::Pattern{p.field(sizeKey).number(lo, hi), color(p.field("color"))};
}

LevelCatalog::Piece readPiece(const JsonReader& r) {
    // Runs before any field is read, so a misspelt "rotation" is reported and the piece is not
    // quietly left unturned.
    r.only({"name", "center", "size", "rotation", "color", "tiles", "rim"});
    LevelCatalog::Piece p;
    p.name = name(r.field("name"));
    p.center = vec3(r.field("center"), -kReach, kReach);
    p.size = vec3(r.field("size"), 0.05f, 200);
    if (r.has("rotation")) p.rotation = vec3(r.field("rotation"), -360, 360);
    p.color = color(r.field("color"));
    p.tiles = pattern(r, "tiles", 0.25f, 50);
    if (p.tiles) {
        // Part cells at the far edges count as whole ones. A 10 by 6 m piece with 0.5 m tiles
        // makes 20 * 12 = 240 and passes; a 20 by 10 m one makes 800 and fails.
        float across = std::ceil(p.size.x / p.tiles->size),
              deep = std::ceil(p.size.z / p.tiles->size);
        if (across * deep > kMaxTiles)
            r.field("tiles").field("size").fail("makes " + str(across * deep) + " tiles; at most " +
                                                str(kMaxTiles) + " keep the level cheap to draw");
    }
    p.rim = pattern(r, "rim", 0.02f, 5);
    // The stripes on opposite sides would meet at half the narrower side. On a piece 4 m across, a
    // width of 1.9 passes and 2 fails, so the side stripes keep a length above zero.
    if (p.rim && 2 * p.rim->size >= std::min(p.size.x, p.size.z))
        r.field("rim").field("width").fail("must be less than half the piece's narrower side (" +
                                           str(std::min(p.size.x, p.size.z)) + " m)");
    return p;
}

LevelCatalog::Prop readProp(const JsonReader& r) {
    LevelCatalog::Prop p;
    // The shape decides which other fields the prop has.
    JsonReader shape = r.field("shape");
    // Read first, since the list of allowed fields depends on it: "height" is fine on a cylinder
    // but an error on a sphere.
    std::string s = name(shape);
    if (s == "box") {
        p.shape = LevelCatalog::Shape::Box;
        r.only({"name", "shape", "center", "rotation", "color", "size", "mass"});
        p.size = vec3(r.field("size"), 0.05f, 100);
    } else if (s == "cylinder") {
        p.shape = LevelCatalog::Shape::Cylinder;
        r.only({"name", "shape", "center", "rotation", "color", "radius", "height", "mass"});
        p.radius = r.field("radius").number(0.05f, 20);
        p.height = r.field("height").number(0.05f, 100);
    } else if (s == "sphere") {
        p.shape = LevelCatalog::Shape::Sphere;
        r.only({"name", "shape", "center", "rotation", "color", "radius", "mass"});
        p.radius = r.field("radius").number(0.05f, 20);
    } else {
        // fail does not return, so past this point the shape and its sizes are set.
        shape.fail("expected \"box\", \"cylinder\" or \"sphere\", got " + Printable::quoted(s));
    }
    p.name = name(r.field("name"));
    p.center = vec3(r.field("center"), -kReach, kReach);
    if (r.has("rotation")) p.rotation = vec3(r.field("rotation"), -360, 360);
    p.color = color(r.field("color"));
    // An explicit 0 is out of range. Leaving the field out is the way to make a prop fixed, as the
    // default mass of 0 then stays.
    if (r.has("mass")) p.mass = r.field("mass").number(0.1f, 1000);
    return p;
}

// Reads the fields in a set order and throws at the first bad one, then checks the places against
// the geometry. A Level that is returned has passed all of it.
LevelCatalog::Level readLevel(const JsonReader& r) {
    r.only({"name", "killHeight", "spawns", "sun", "sky", "floor", "props"});
    LevelCatalog::Level l;
    l.name = name(r.field("name"));
    l.killHeight = r.field("killHeight").number(-kReach, kReach);

    JsonReader sp = r.field("spawns");
    sp.only({"player", "enemy", "reset"});
    l.playerSpawn = vec3(sp.field("player"), -kReach, kReach);
    l.enemySpawn = vec3(sp.field("enemy"), -kReach, kReach);
    l.resetPoint = vec3(sp.field("reset"), -kReach, kReach);

    JsonReader sun = r.field("sun");
    sun.only({"rotation", "color", "intensity"});
    l.sun.rotation = vec3(sun.field("rotation"), -360, 360);
    // Takes the direction the light shines in and wants it to fall by at least 0.05 per unit of
    // length, about 3 degrees below the horizon.
    if ((euler(l.sun.rotation) * kForward).y > -0.05f)
        sun.field("rotation")
            .fail("the sun must shine downward; this points it at the horizon "
                  "or above (raise x toward 90)");
    l.sun.color = color(sun.field("color"));
    l.sun.intensity = sun.field("intensity").number(0, 4);

    JsonReader sky = r.field("sky");
    sky.only({"zenith", "horizon", "ground", "ambientSky", "ambientGround", "ambient", "fogStart",
              "fogDensity"});
    l.sky.zenith = color(sky.field("zenith"));
    l.sky.horizon = color(sky.field("horizon"));
    l.sky.ground = color(sky.field("ground"));
    l.sky.ambientSky = color(sky.field("ambientSky"));
    l.sky.ambientGround = color(sky.field("ambientGround"));
    l.sky.ambient = sky.field("ambient").number(0, 2);
    l.sky.fogStart = sky.field("fogStart").number(0, 1000);
    l.sky.fogDensity = sky.field("fogDensity").number(0, 1);

    JsonReader floor = r.field("floor");
    std::size_t n = floor.size();
    if (n == 0) floor.fail("needs at least one piece to stand on");
    for (std::size_t i = 0; i < n; ++i) l.floor.push_back(readPiece(floor.at(i)));
    // This list may be empty, unlike the floor.
    JsonReader props = r.field("props");
    n = props.size();
    for (std::size_t i = 0; i < n; ++i) l.props.push_back(readProp(props.at(i)));

    // Where the fighters stand must hold them: checked once the geometry is known.
    std::vector<Solid> solids = solidsOf(l);
    // The fault is raised on the spawn's own field, so the message points at the position to
    // change and not at the floor.
    checkStandingRoom(sp.field("player"), solids, l.playerSpawn);
    checkStandingRoom(sp.field("enemy"), solids, l.enemySpawn);
    // Only x and z go in, so two spawns stacked one above the other have a gap of 0 and are
    // refused.
    Vec2 gap(l.enemySpawn.x - l.playerSpawn.x, l.enemySpawn.z - l.playerSpawn.z);
    if (glm::length(gap) < kSpawnGap)
        sp.field("enemy").fail("only " + str(glm::length(gap)) + " m from the player spawn; " +
                               "fighters need " + str(kSpawnGap) + " m");
    // Only ground is asked for here, up to 10 m down; headroom is not tested as it is for the
    // spawns.
    if (!drop(solids, l.resetPoint, kResetDrop))
        sp.field("reset").fail("no floor within " + str(kResetDrop) +
                               " m below it to put a fallen fighter back on");
    // With the lowest of the three at y 0, a kill height of -2 is still accepted and -1.9 is not.
    float lowest = std::min({l.playerSpawn.y, l.enemySpawn.y, l.resetPoint.y});
    if (l.killHeight > lowest - kKillMargin)
        r.field("killHeight")
            .fail("must be at least " + str(kKillMargin) + " m below the spawns and the reset " +
                  "point (the lowest is at " + str(lowest) + ")");
    return l;
}

} // namespace

// Round shapes give their diameter on the round axes: a cylinder of radius 0.5 and height 2 gives
// 1, 2, 1. The prop's rotation is not applied.
Vec3 LevelCatalog::Prop::extent() const {
    switch (shape) {
    case Shape::Box:
        return size;
    case Shape::Cylinder:
        return {2 * radius, height, 2 * radius};
    case Shape::Sphere:
        return Vec3(2 * radius);
    }
    return size;
}

// Compares exactly, case included. The pointer leads into levels, so it goes stale once that
// vector grows or the catalogue is destroyed.
const LevelCatalog::Level* LevelCatalog::find(std::string_view name) const {
    for (const Level& l : levels)
        if (l.name == name) return &l;
    return nullptr;
}

LevelCatalog LevelCatalog::parse(std::string_view text, const std::string& file) {
    // The readers below hold references to this document and to file, so both have to stay in
    // place until parsing ends.
    nlohmann::json doc = parseJson(text, file);
    JsonReader top(doc, file, "", kWording);
    top.only({"levels"});
    LevelCatalog c;
    JsonReader list = top.field("levels");
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one level");
    for (std::size_t i = 0; i < n; ++i) {
        Level l = readLevel(list.at(i));
        // Looked up before the level is added, or it would find itself. Names must be unique
        // because find stops at the first match.
        if (c.find(l.name))
            list.at(i).field("name").fail(Printable::quoted(l.name) + " is used twice");
        c.levels.push_back(std::move(l));
    }
    return c;
}

// The path is passed twice: to open the file, and to name it in every later fault.
LevelCatalog LevelCatalog::load(const std::string& path) {
    return parse(readDataFile(path, "the level data file"), path);
}

const LevelCatalog& LevelCatalog::assets() {
    // Loaded on the first call and kept until the program ends, so references into it stay good.
    // If loading throws, the next call tries again.
    static const LevelCatalog catalog = load(std::string(BK_ASSET_DIR) + "/levels.json");
    return catalog;
}

} // namespace bk
