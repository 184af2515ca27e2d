/*
 * Records a match frame by frame or feeds a recorded one back into the engine. The driving loop
 * calls beforeFrame, runs the engine for the returned time, then calls afterFrame, which alone
 * advances the frame index; skipping it in playback would feed the same frame again. Both modes
 * build the state hash in the same way, so a recording and its playback can be compared. The tape
 * is held by reference and must outlive the driver.
 */
#include "content/ReplayDriver.h"

#include "content/LevelCatalog.h"
#include "content/MatchReplay.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "game/GameManager.h"
#include "platform/core/Printable.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Joystick.h"

namespace bk {

ReplayDriver::ReplayDriver(MatchReplay& tape, Mode mode) : tape_(tape), mode_(mode) {
    if (mode_ == Mode::Record) tape_.frames.clear();
}

// Keeps a handle to the inputs once found and searches again while it yields nothing, so the
// result is null until the match has made its player.
BK_Inputs* ReplayDriver::player(Engine& engine) {
    if (BK_Inputs* in = player_.get()) return in;
    const GameManager* gm = engine.findComponent<GameManager>();
    const SceneObject* go = gm ? gm->playerGO.get() : nullptr;
    const BK_Dependencies* d = go ? go->getComponent<BK_Dependencies>() : nullptr;
    if (d) player_ = d->inputs;
    return player_.get();
}

void ReplayDriver::noteChoices(const Engine& engine) {
    std::string level, fighters[2];
    for (const LevelCatalog::Level& l : LevelCatalog::assets().levels)
        if (engine.find(l.name)) level = Printable::escaped(l.name);
    if (const GameManager* gm = engine.findComponent<GameManager>()) {
        const Handle<SceneObject> sides[2] = {gm->playerGO, gm->enemyGO};
        for (int i = 0; i < 2; ++i)
            if (const SceneObject* o = sides[i].get()) fighters[i] = Printable::escaped(o->name);
    }
    // Both modes use escaped names, so playback compares them in the form the recording stored.
    if (mode_ == Mode::Record) {
        tape_.level = level;
        tape_.playerFighter = fighters[0];
        tape_.enemyFighter = fighters[1];
    } else {
        choseAsRecorded_ = level == tape_.level && fighters[0] == tape_.playerFighter &&
                           fighters[1] == tape_.enemyFighter;
    }
}

double ReplayDriver::beforeFrame(Engine& engine, double live) {
    // Once the tape has run out, live time passes through and nothing is set or reset here.
    if (mode_ == Mode::Record || over()) return live;
    const MatchReplay::Frame& f = tape_.frames[frame_];
    engine.time.timeScale = f.timeScale;
    if (Joystick* stick = Joystick::find(engine, "Movement")) stick->hold(f.stick);
    // As the window's key reader sets it: on every fighter not yet an opponent.
    for (BK_Inputs* in : engine.findComponents<BK_Inputs>())
        if (!in->simpleAI) in->slowMotion_Input = f.slowMotion;
    return f.seconds;
}

void ReplayDriver::afterFrame(Engine& engine, double seconds) {
    if (mode_ == Mode::Record) {
        MatchReplay::Frame f;
        f.seconds = seconds;
        // As the frame began, after the input that may close an advertisement.
        f.timeScale = engine.time.frameTimeScale();
        // A frame without a player is still stored, with the stick and key at their defaults, so
        // tape positions stay in step with frame_.
        if (const BK_Inputs* in = player(engine)) {
            f.stick = in->key_Inputs;
            f.slowMotion = in->slowMotion_Input;
        }
        tape_.frames.push_back(f);
    }
    // From the frame after the one the scene loads in, as the lab's match lines have always hashed.
    if (frame_ > 0)
        hash_.add(engine);
    else
        noteChoices(engine);
    // After three frames this is 3, while the hash covers only the last two.
    ++frame_;
}

bool ReplayDriver::over() const {
    // An empty tape is over at once; recording never is.
    return mode_ == Mode::Play && frame_ >= tape_.frames.size();
}

} // namespace bk
