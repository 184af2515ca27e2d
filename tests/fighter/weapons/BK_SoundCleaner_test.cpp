/*
 * Checks that BK_SoundCleaner removes its object once the sound on it has ended, and after one
 * frame when there is no clip.
 */
#include <gtest/gtest.h>

#include "content/SoundBank.h"
#include "fighter/weapons/BK_SoundCleaner.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {
namespace {

// Returns a handle and not a reference, because the object is expected to vanish and the handle
// then tests false.
Handle<SceneObject> soundObject(Engine& engine, std::shared_ptr<const AudioClip> clip) {
    SceneObject& o = engine.createObject("Sound");
    auto& a = o.addComponent<AudioSource>();
    a.clip = std::move(clip);
    o.addComponent<BK_SoundCleaner>();
    a.play();
    return Handle<SceneObject>(&o);
}

TEST(SoundCleaner, RemovesItsObjectOnceTheSoundHasEnded) {
    Engine engine;
    auto clip = SoundBank::standard().clip("knockout");
    Handle<SceneObject> o = soundObject(engine, clip);
    engine.run(0.1, 0.02);
    ASSERT_TRUE(o) << "removed while still sounding";
    // Together with the first 0.1 s this runs 0.2 s past the clip's length, which leaves room for
    // whole frames.
    engine.run(clip->length() + 0.1, 0.02);
    EXPECT_FALSE(o);
}

TEST(SoundCleaner, ASoundWithNoClipGoesAfterItsFirstFrame) {
    Engine engine;
    Handle<SceneObject> o = soundObject(engine, nullptr);
    engine.run(0.02, 0.02);
    EXPECT_FALSE(o);
}

} // namespace
} // namespace bk::test
