/*
 * Runs BK_Sound against a silent audio system and counts the container's children to see which
 * played sounds still exist. Clip and position are set as fields before the play calls, which take
 * neither as an argument.
 */
#include "fighter/control/BK_Sound.h"

#include <gtest/gtest.h>

#include "content/FighterSounds.h"
#include "content/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/SceneObject.h"

namespace bk {
namespace {

struct SoundPlayer : ::testing::Test {
    // Members initialise in declaration order, so the engine must stay first: the three below are
    // built from it.
    Engine engine;
    AudioSystem& audio = engine.addSystem<AudioSystem>(engine, AudioSystem::Output::Silent);
    BK_Sound& sound = engine.createObject("Fighter").addComponent<BK_Sound>();
    SceneObject& container = engine.createObject("Audio_Container");
    SoundPlayer() {
        FighterSounds::equip(sound);
        sound.audioContainer = &container.transform();
    }
    std::size_t spawned() const { return container.transform().childCount(); }
};

TEST_F(SoundPlayer, APlayedSoundStandsWhereItWasAskedAndGoesWhenItEnds) {
    sound.soundToPlay = SoundBank::standard().clip("click");
    sound.soundPoint = {1, 2, 3};
    sound.PlayAudio();
    // Fatal on failure, because child 0 is dereferenced next.
    ASSERT_EQ(spawned(), 1u);
    Transform& t = *container.transform().child(0);
    EXPECT_EQ(t.position(), Vec3(1, 2, 3));
    EXPECT_TRUE(t.object().getComponent<AudioSource>()->isPlaying());
    // The extra 0.1 s leaves time for the removal after the clip's end.
    engine.run(sound.soundToPlay->length() + 0.1);
    EXPECT_EQ(spawned(), 0u); // the clean-up removed it
}

TEST_F(SoundPlayer, ALoopPlaysUntilStoppedAndNothingPlaysWithoutASource) {
    sound.soundToPlay = SoundBank::standard().clip("cut_1");
    sound.PlayLoopSound(true);
    engine.run(2.0);
    EXPECT_EQ(spawned(), 1u);
    // Stopping the source directly is enough; BK_Sound needs no call of its own.
    container.transform().child(0)->object().getComponent<AudioSource>()->stop();
    engine.run(0.1);
    EXPECT_EQ(spawned(), 0u);

    // The container is empty by now, so a child spawned by either call would show in the count.
    sound.soundSource = nullptr;
    sound.PlayAudio();
    sound.PlayLoopSound(true);
    EXPECT_EQ(spawned(), 0u);
}

} // namespace
} // namespace bk
