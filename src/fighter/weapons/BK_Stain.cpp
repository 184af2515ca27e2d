#include "fighter/weapons/BK_Stain.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_Stain::onCreate() {
    transform().setLocalScale(startSize);
    if (SceneObject* c = engine().find(containerName)) transform().setParent(&c->transform());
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
