#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <thread>

#include "content/MatchScene.h"
#include "content/StateHash.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace bk {
namespace {

// What a player would see of the first seconds of an autoplayed match: every
// body's pose after every frame, folded into one hash, and the coins saved.
struct Outcome {
    std::uint64_t hash = 0;
    int money = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "hash " << std::hex << o.hash << std::dec << ", " << o.money << " coins";
}

Outcome playMatch(std::uint64_t seed, double seconds) {
    Engine engine(seed);
    KeyValueStore::useInMemory(engine);
    CointainerManager::ProvideToFighters(engine);
    GameManager::ProvideToFighters(engine);
    PhysicsWorld::of(engine);
    MatchScene::registerScene(engine, true);
    engine.loadScene(MatchScene::kBuildIndex);
    StateHash hash;
    const double dt = engine.time.fixedDeltaTime;
    for (long i = 0; i < std::lround(seconds / dt); ++i) {
        engine.frame(dt);
        hash.add(engine);
    }
    return {hash.value(), SaveManager::GetInstance(engine)->GetOwnedMoney()};
}

// Two matches, each in its own engine, stepped at the same time on two
// threads: nothing one does reaches the other, so each ends bit for bit as
// it does when played alone.
TEST(TwoEnginesSim, MatchesOnTwoThreadsAtOnceEndAsWhenPlayedOneAfterTheOther) {
    constexpr double kSeconds = 12;
    const Outcome first = playMatch(3, kSeconds);
    const Outcome second = playMatch(4, kSeconds);
    ASSERT_NE(first.hash, second.hash) << "two seeds that play alike would show no mix-up";

    Outcome onThreadA, onThreadB;
    std::thread a([&] { onThreadA = playMatch(3, kSeconds); });
    std::thread b([&] { onThreadB = playMatch(4, kSeconds); });
    a.join();
    b.join();
    EXPECT_EQ(onThreadA, first);
    EXPECT_EQ(onThreadB, second);
}

} // namespace
} // namespace bk
