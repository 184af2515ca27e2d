/*
 * Draws the physics state as world-space lines and prints a panel of figures in the 2D layer.
 * Colliders and joints are read from the scene's components, while contacts come straight from
 * Bullet's dispatcher. Each draw function also counts what it handles, so all three must run
 * before the panel text is formatted.
 */
#include "platform/render/DebugOverlay.h"

#include <cstdio>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Layer2D.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {

const Vec4 kDynamic{0.3f, 1.0f, 0.4f, 1};
const Vec4 kStatic{0.75f, 0.75f, 0.8f, 1};
const Vec4 kTrigger{1.0f, 0.85f, 0.2f, 1};
const Vec4 kContact{1.0f, 0.2f, 0.2f, 1};

void drawShapes(const Engine& engine, DebugDraw& lines, int& count) {
    for (Collider* c : engine.findComponents<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        ++count;
        const Transform& t = c->transform();
        // A mirrored object has a negative scale; sizes need its absolute value.
        Vec3 s = glm::abs(t.lossyScale());
        Quat q = t.rotation();
        Vec3 centre = t.transformPoint(c->center);
        Collider::Geometry g = c->geometry();
        // The trigger colour wins over the body colours. Only the presence of a body is tested, so
        // a kinematic one gets kDynamic too.
        Vec4 color = c->isTrigger ? kTrigger : (c->attachedRigidBody() ? kDynamic : kStatic);
        switch (g.kind) {
        case Collider::Geometry::Kind::Box:
            // Geometry holds the full size, while wireBox wants half extents.
            lines.wireBox(centre, q, g.size * s * 0.5f, color);
            break;
        case Collider::Geometry::Kind::Sphere:
            // A sphere cannot be stretched unevenly, so the largest scale counts: (1, 3, 2)
            // triples the radius.
            lines.wireSphere(centre, q, g.radius * std::max(s.x, std::max(s.y, s.z)), color);
            break;
        case Collider::Geometry::Kind::Capsule: {
            int a = g.direction;
            // The radius follows the larger of the two scales across the axis, the height the
            // scale along it. With scale (2, 3, 1) and direction 1, the radius doubles and the
            // height triples.
            float radial = a == 0   ? std::max(s.y, s.z)
                           : a == 1 ? std::max(s.x, s.z)
                                    : std::max(s.x, s.y);
            lines.wireCapsule(centre, q, g.radius * radial, g.height * s[a], a, color);
            break;
        }
        }
    }
}

void drawJoints(const Engine& engine, DebugDraw& lines, int& count) {
    for (Joint* j : engine.findComponents<Joint>()) {
        if (!j->isActiveAndEnabled()) continue;
        ++count;
        const Transform& t = j->transform();
        Vec3 origin = t.transformPoint(j->anchor);
        // The joint's own frame, as the physics makes it.
        lines.axes(origin, t.rotation() * j->frameRotation(), 0.15f);
        // A joint without a connected body gets its axes but no link line.
        if (RigidBody* other = j->connectedBody.get())
            lines.line(origin, other->transform().position(), {0.9f, 0.5f, 1.0f, 0.8f});
    }
}

void drawContacts(const Engine& engine, DebugDraw& lines, int& count) {
    PhysicsWorld* world = engine.system<PhysicsWorld>();
    // Without a physics world the contact count stays 0 and the rest of the overlay still works.
    if (!world) return;
    auto& dispatcher = PhysicsAccess::of(*world).dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // Bullet keeps points for a while after the surfaces part. Negative distances mean
            // overlap, so this drops only gaps above 0.01.
            if (p.getDistance() > 0.01f) continue;
            ++count;
            Vec3 at = toVec(p.getPositionWorldOnB());
            lines.cross(at, 0.05f, kContact);
            // Bullet's normal points from body B towards body A, so the line stands out from B's
            // surface.
            lines.line(at, at + toVec(p.m_normalWorldOnB) * 0.25f, kContact);
        }
    }
}

} // namespace

void DebugOverlay::collect(const Engine& engine, DebugDraw& lines, Layer2D& layer,
                           const RenderStats& last) {
    int shapes = 0, joints = 0, contacts = 0;
    drawShapes(engine, lines, shapes);
    drawJoints(engine, lines, joints);
    drawContacts(engine, lines, contacts);

    char buf[320];
    // A frame time of zero, as before any frame was measured, shows 0 fps and avoids a division by
    // zero.
    double fps = last.frameMs > 0 ? 1000.0 / last.frameMs : 0;
    // snprintf cuts off text that would not fit in buf and still ends it with a zero.
    std::snprintf(buf, sizeof buf,
                  "frame %.2f ms (%.0f fps)  draw %.2f ms\n"
                  "draw calls %d  meshes %d  instances %d  triangles %ld  particles %d\n"
                  "shapes %d  joints %d  contacts %d\n"
                  "game time %.2f s  time scale %.2f",
                  last.frameMs, fps, last.renderMs, last.drawCalls, last.meshGroups, last.instances,
                  last.triangles, last.particles, shapes, joints, contacts, engine.time.time(),
                  double(engine.time.timeScale));
    std::string text = buf;
    Vec2 size = layer.measureText(text, 16);
    // The panel goes in before the text so that it lies behind it. Text at (16, 14) leaves 8
    // pixels at the sides and 6 above and below, hence the added 16 and 12.
    layer.rect({8, 8, size.x + 16, size.y + 12}, {0.02f, 0.03f, 0.05f, 0.72f});
    layer.text({16, 14}, text, 16, {1, 1, 1, 1});
}

} // namespace bk
