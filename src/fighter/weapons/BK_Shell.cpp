/*
 * Throws the case with a random impulse on creation and schedules StartFade, which just sets the
 * flag that onFrame acts on. Contacts and onFrame share audioRest: a clink sets it and the timer
 * clears it.
 */
#include "fighter/weapons/BK_Shell.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_Shell::onCreate() {
    Random& rnd = engine().random;
    if (RigidBody* b = shellPhysics.get()) {
        // Both ends are included, so each draw is -1 or 0 and the sideways impulse per axis is -5
        // or 0.
        int i = rnd.range(-1, 0), k = rnd.range(-1, 0);
        b->addForce(Vec3(5.0f * float(i), 5, 5.0f * float(k)), ForceMode::Impulse);
        Quat q = b->rotation();
        float a = float(rnd.range(-90, 89)), bb = float(rnd.range(-90, 89)),
              c = float(rnd.range(-90, 89));
        transform().setLocalRotation(transform().localRotation() *
                                     euler(q.x + a, q.y + bb, q.z + c));
    }
    invoke(&BK_Shell::StartFade, shellDuration);
}

void BK_Shell::StartFade() {
    fading = true;
}

void BK_Shell::onFrame() {
    const float dt = engine().time.deltaTime();
    if (fading) {
        Vec3 s = transform().localScale();
        s.x -= fadeSpeed * dt;
        s.z -= fadeSpeed * dt;
        s.y -= 0.5f * fadeSpeed * dt;
        transform().setLocalScale(s);
        // Width decides the end: at the default speed a case of scale 1 is gone after 5 seconds of
        // fading.
        if (s.x <= 0) engine().destroy(object());
    }
    if (audioRest) {
        audioTimer += dt;
        // Never reset: only the first clink is followed by a rest.
        if (audioTimer > 1) audioRest = false;
    }
}

void BK_Shell::onContactBegin(const Collision&) {
    AudioSource* src = shellAudioSource.get();
    if (!src || audioRest || shellSounds.empty()) return;
    int i = engine().random.range(0, int(shellSounds.size()) - 1);
    src->playOneShot(shellSounds[std::size_t(i)]);
    audioRest = true;
}

} // namespace bk
