/*
 * Turns a Level into a tree of scene objects. make wraps the layout in a template; when that runs,
 * build names the root, adds the floor pieces and props with their meshes and colliders, then
 * empty nodes marking places, then the light and sky. Positions are set relative to the root, and
 * tile and rim decals hang under their piece, so they follow its position and tilt.
 */
#include "content/LevelTemplate.h"

#include <cmath>

#include "content/GameLayers.h"
#include "content/RollingResistance.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

using Level = LevelCatalog::Level;
using Piece = LevelCatalog::Piece;
using Prop = LevelCatalog::Prop;
using Shape = LevelCatalog::Shape;

// Decals sit this far above the face they lie on: enough for the depth
// buffer at arena distances, too little for anyone to see; rims above tiles.
constexpr float kTileLift = 0.003f;
constexpr float kRimLift = 0.006f;

// A flat decal on a piece's top face, drawn only.
void decal(SceneObject& parent, const char* name, const Vec2& size, const Vec3& at,
           const Vec3& color) {
    // Gets a mesh but no collider, so feet and props rest on the box beneath and not on the decal.
    SceneObject& d = parent.createChild(name);
    d.transform().setLocalPosition(at);
    auto& mr = d.addComponent<MeshRenderer>(Mesh::plane(parent.engine(), size),
                                            Material::ofColor(color, 0.03f));
    mr.castShadows = false;
}

// Every other cell of a grid that starts at one corner of the top face;
// cells at the far edges are cut to fit.
void addTiles(SceneObject& piece, const Piece& p) {
    SceneObject& tiles = piece.createChild("Tiles");
    // Half the piece's height is its top face in its own space, whatever way the piece is turned.
    float t = p.tiles->size, top = p.size.y * 0.5f + kTileLift;
    // The small subtraction absorbs rounding: 20.00001 cells would otherwise round up to 21 and
    // add a sliver at the edge.
    int across = int(std::ceil(p.size.x / t - 1e-4f)), deep = int(std::ceil(p.size.z / t - 1e-4f));
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < deep; ++j) {
            // Leaves the even cells in the piece's own colour, which forms the other half of the
            // checker.
            if ((i + j) % 2 == 0) continue;
            float x0 = -p.size.x * 0.5f + float(i) * t, z0 = -p.size.z * 0.5f + float(j) * t;
            // On a piece 5 m wide with 2 m tiles the third cell starts at 1.5 and is cut at 2.5,
            // so it is 1 m wide and nothing hangs over the edge.
            float x1 = std::min(x0 + t, p.size.x * 0.5f), z1 = std::min(z0 + t, p.size.z * 0.5f);
            decal(tiles, "Tile", {x1 - x0, z1 - z0}, {(x0 + x1) * 0.5f, top, (z0 + z1) * 0.5f},
                  p.tiles->color);
        }
}

// A stripe round the top face marks where the floor ends.
void addRim(SceneObject& piece, const Piece& p) {
    SceneObject& rim = piece.createChild("Rim");
    float w = p.rim->size, hx = p.size.x * 0.5f, hz = p.size.z * 0.5f;
    float top = p.size.y * 0.5f + kRimLift;
    const Vec3& c = p.rim->color;
    decal(rim, "Rim North", {p.size.x, w}, {0, top, hz - w * 0.5f}, c);
    decal(rim, "Rim South", {p.size.x, w}, {0, top, -hz + w * 0.5f}, c);
    // Shortened by a stripe width at both ends, because the north and south stripes already cover
    // the corners and two sheets at one height would flicker. On a 10 by 6 m piece with a 0.5 m
    // rim these are 5 m long.
    decal(rim, "Rim East", {w, p.size.z - 2 * w}, {hx - w * 0.5f, top, 0}, c);
    decal(rim, "Rim West", {w, p.size.z - 2 * w}, {-hx + w * 0.5f, top, 0}, c);
}

void addPiece(SceneObject& floor, const Piece& p) {
    SceneObject& o = floor.createChild(p.name);
    o.layer = GameLayers::kGround;
    o.transform().setLocalPosition(p.center);
    o.transform().setLocalRotation(euler(p.rotation));
    o.addComponent<MeshRenderer>(Mesh::box(o.engine(), p.size), Material::ofColor(p.color, 0.05f));
    // The same size as the drawn box, so what is seen is what is stood on.
    o.addComponent<BoxCollider>().size = p.size;
    if (p.tiles) addTiles(o, p);
    if (p.rim) addRim(o, p);
}

// The physics has no cylinder shape. Four boxes turned 45 degrees apart make
// an octagonal prism, whose faces lie between the drawn circle's inscribed
// and circumscribed octagons.
void addCylinderShape(SceneObject& o, const Prop& p) {
    // Distance from the axis to a flat face, halfway between the inscribed octagon's and the
    // circumscribed one's. For radius 1 that is about 0.962, with the corners reaching about 1.04.
    float apothem = p.radius * (1 + std::cos(22.5f * kDeg2Rad)) * 0.5f;
    // As wide as one octagon side and as deep as the whole prism: about 0.80 by 1.92 for radius 1.
    Vec3 size{2 * apothem, p.height, 2 * apothem * std::tan(22.5f * kDeg2Rad)};
    // Each box supplies two opposite faces, so turns of 0, 45, 90 and 135 degrees give all eight.
    for (int k = 0; k < 4; ++k) {
        SceneObject& s = o.createChild("Shape");
        // The colliders sit on child objects here, so each child is given the prop's layer too.
        s.layer = o.layer;
        s.transform().setLocalRotation(euler(0, 45.0f * float(k), 0));
        s.addComponent<BoxCollider>().size = size;
    }
}

void addProp(SceneObject& props, const Prop& p) {
    SceneObject& o = props.createChild(p.name);
    // A fixed prop shares the floor's layer, a loose one gets the layer for movable objects.
    o.layer = p.loose() ? GameLayers::kObjects : GameLayers::kGround;
    o.transform().setLocalPosition(p.center);
    o.transform().setLocalRotation(euler(p.rotation));
    Material m = Material::ofColor(p.color, 0.2f);
    switch (p.shape) {
    case Shape::Box:
        o.addComponent<MeshRenderer>(Mesh::box(o.engine(), p.size), m);
        o.addComponent<BoxCollider>().size = p.size;
        break;
    case Shape::Cylinder:
        o.addComponent<MeshRenderer>(Mesh::cylinder(o.engine(), p.radius, p.height), m);
        addCylinderShape(o, p);
        break;
    case Shape::Sphere:
        o.addComponent<MeshRenderer>(Mesh::sphere(o.engine(), p.radius), m);
        o.addComponent<SphereCollider>().radius = p.radius;
        break;
    }
    // Fixed props end here with colliders but no body.
    if (!p.loose()) return;
    auto& body = o.addComponent<RigidBody>();
    body.setMass(p.mass);
    // Round shapes could roll on and on; a box rests on its faces and needs no such brake.
    if (p.shape != Shape::Box) addRollingResistance(body);
}

// An empty node: only its position matters to whoever looks it up by name.
void addPoint(SceneObject& root, const char* name, const Vec3& at) {
    root.createChild(name).transform().setLocalPosition(at);
}

// Copies the light and sky settings field by field under their component names, so a field added
// to Sky has no effect until it is copied here as well.
void addMood(SceneObject& root, const Level& l) {
    SceneObject& sun = root.createChild("Sun");
    sun.transform().setLocalRotation(euler(l.sun.rotation));
    Light& light = sun.addComponent<Light>();
    light.color = l.sun.color;
    light.intensity = l.sun.intensity;

    Atmosphere& a = root.createChild("Atmosphere").addComponent<Atmosphere>();
    a.skyZenith = l.sky.zenith;
    a.skyHorizon = l.sky.horizon;
    a.groundColor = l.sky.ground;
    a.ambientSky = l.sky.ambientSky;
    a.ambientGround = l.sky.ambientGround;
    a.ambientIntensity = l.sky.ambient;
    a.fogStart = l.sky.fogStart;
    a.fogDensity = l.sky.fogDensity;
}

void build(SceneObject& root, const Level& l) {
    // The layers are defined before the first piece or prop is put on one.
    defineGameLayers(root.engine());
    root.name = l.name;
    SceneObject& floor = root.createChild(LevelTemplate::kFloor);
    for (const Piece& p : l.floor) addPiece(floor, p);
    SceneObject& props = root.createChild(LevelTemplate::kProps);
    for (const Prop& p : l.props) addProp(props, p);
    addPoint(root, LevelTemplate::kPlayerSpawn, l.playerSpawn);
    addPoint(root, LevelTemplate::kEnemySpawn, l.enemySpawn);
    addPoint(root, LevelTemplate::kResetPoint, l.resetPoint);
    // Only the y of this node carries meaning.
    addPoint(root, LevelTemplate::kKillHeight, {0, l.killHeight, 0});
    addMood(root, l);
}

} // namespace

Template LevelTemplate::make(const LevelCatalog::Level& level) {
    // Captures a copy of the level, so the template stays usable after the caller's Level is gone.
    return [level](SceneObject& root) { build(root, level); };
}

std::vector<Template> LevelTemplate::levelsList() {
    std::vector<Template> list;
    // Goes through the catalogue in order, so a position in this list is also the level's index
    // there.
    for (const Level& l : LevelCatalog::assets().levels) list.push_back(make(l));
    return list;
}

} // namespace bk
