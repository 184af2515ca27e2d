#include "fighter/weapons/BK_Stain.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The last container found, per engine.
struct LastContainer {
    Handle<SceneObject> object;
};

// The active object of that name anywhere in the loaded scenes. The last one
// found is kept: a fight makes dozens of stains a second, all into the same
// container.
SceneObject* named(Engine& engine, const std::string& name) {
    Handle<SceneObject>& last = engine.state<LastContainer>().object;
    if (SceneObject* o = last.get(); o && o->name == name && o->activeInHierarchy()) return o;
    last.reset();
    for (Scene* s : engine.loadedScenes())
        for (auto& o : s->objects())
            if (o->name == name && o->activeInHierarchy()) {
                last = Handle<SceneObject>(o.get());
                return o.get();
            }
    return nullptr;
}

} // namespace

void BK_Stain::onCreate() {
    transform().setLocalScale(startSize);
    if (SceneObject* c = named(engine(), containerName)) transform().setParent(&c->transform());
}

void BK_Stain::onStart() {
    Random& random = engine().random;
    // Two stains in three are dark.
    const bool light = random.range(0, 2) == 0;
    if (auto* mesh = object().getComponent<MeshRenderer>())
        mesh->material = light ? lightVariant : darkVariant;
    const float r = random.range(minSize, maxSize);
    const Vec3 s = transform().localScale();
    transform().setLocalScale({s.x + r, 2 * s.y, s.z + r});
    invoke(&BK_Stain::StartFade, stainDuration);
}

void BK_Stain::StartFade() {
    fading = true;
}

void BK_Stain::onFrame() {
    if (!fading) return;
    const float shrink = fadeSpeed * engine().time.deltaTime();
    Vec3 s = transform().localScale();
    s.x -= shrink;
    s.z -= shrink;
    s.y -= 0.5f * shrink;
    transform().setLocalScale(s);
    if (s.y <= 0) engine().destroy(object());
}

} // namespace bk
