#include "content/WeaponTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/WeaponCatalog.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {
namespace {

struct Box {
    std::string name;
    Vec3 lo, hi;
};

// The world box round each drawn piece of a weapon.
std::vector<Box> drawnPieces(Engine& engine, const SceneObject& weapon) {
    std::vector<Box> out;
    for (MeshRenderer* mr : engine.findComponents<MeshRenderer>()) {
        if (&mr->transform().root() != &weapon.transform() || !mr->isActiveAndEnabled()) continue;
        const Mat4 m = mr->worldMatrix();
        Box b{mr->object().name == "Mesh" ? mr->transform().parent()->object().name
                                          : mr->object().name,
              Vec3(1e9f), Vec3(-1e9f)};
        for (int c = 0; c < 8; ++c) {
            Vec3 p{c & 1 ? mr->mesh->boundsMax.x : mr->mesh->boundsMin.x,
                   c & 2 ? mr->mesh->boundsMax.y : mr->mesh->boundsMin.y,
                   c & 4 ? mr->mesh->boundsMax.z : mr->mesh->boundsMin.z};
            Vec3 w = Vec3(m * Vec4(p, 1));
            b.lo = glm::min(b.lo, w);
            b.hi = glm::max(b.hi, w);
        }
        out.push_back(b);
    }
    return out;
}

bool inside(const Box& a, const Box& b) {
    const float slack = 1e-4f;
    return glm::all(glm::greaterThanEqual(a.lo, b.lo - slack)) &&
           glm::all(glm::lessThanEqual(a.hi, b.hi + slack));
}

// A loose weapon shows what it is: its striking pieces are drawn, and no drawn
// piece hides another inside it (as a drawn resting slab hid the blade).
TEST(WeaponTemplate, ALooseWeaponShowsEveryPieceOfItsShape) {
    for (const WeaponCatalog::Weapon& w : WeaponCatalog::assets().weapons) {
        SCOPED_TRACE(w.name);
        Engine engine(1);
        PhysicsWorld::of(engine);
        SceneObject& weapon = engine.instantiate(WeaponTemplate::make(w), {0, 1, 0}, kIdentity);
        const BK_WeaponAttributes& a = *weapon.getComponent<BK_WeaponAttributes>();
        const std::vector<Box> drawn = drawnPieces(engine, weapon);
        ASSERT_GE(drawn.size(), 2u);
        for (const Handle<Collider>& c : a.activeCollider) {
            const std::string name = c->object().name;
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                    [&](const Box& b) { return b.name == name; }))
                << name << " strikes but is not drawn";
        }
        for (const Box& x : drawn)
            for (const Box& y : drawn)
                EXPECT_FALSE(&x != &y && inside(x, y)) << x.name << " is hidden in " << y.name;
    }
}

// Held, a weapon's shapes come and go: its resting ones go, its striking ones
// are solid only through a swing. Its mass stays where it was lying loose,
// along the middle of the whole weapon; a mass that followed the shapes
// jumped to the spear's point at each swing and back to the fist after it.
TEST(WeaponTemplate, AWeaponsMassStaysPutAsItsShapesComeAndGo) {
    for (const WeaponCatalog::Weapon& w : WeaponCatalog::assets().weapons) {
        SCOPED_TRACE(w.name);
        Engine engine(1);
        PhysicsWorld& world = PhysicsWorld::of(engine);
        SceneObject& weapon = engine.instantiate(WeaponTemplate::make(w), {0, 1, 0}, kIdentity);
        BK_WeaponAttributes& a = *weapon.getComponent<BK_WeaponAttributes>();
        RigidBody& body = *a.weaponPhysics;
        world.fixedStep(0.02f);
        const Vec3 centre = body.centerOfMass(), inertia = body.inertiaTensor();
        EXPECT_GT(glm::length(centre), 0.05f) << "the mass lies out along the weapon";
        BK_WeaponAttributes::enableAll(a.weaponHandleColliders, false);
        world.fixedStep(0.02f);
        a.OnAttackMode();
        world.fixedStep(0.02f);
        EXPECT_LT(glm::distance(body.centerOfMass(), centre), 1e-5f);
        EXPECT_LT(glm::distance(body.inertiaTensor(), inertia), 1e-5f);
    }
}

} // namespace
} // namespace bk
