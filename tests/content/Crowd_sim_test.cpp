#include "content/Crowd.h"

#include <gtest/gtest.h>

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_State.h"
#include "platform/scene/Engine.h"
#include "support/HeapCount.h"

namespace bk {
namespace {

// Once the pools have grown to what the fight needs, a fixed step of a
// brawl (hits, contacts coming and going, cuts, effects, timed calls) takes
// nothing from the heap, but for a list that doubles when the fight reaches
// a new high (more pairs in touch than ever). One trip a step, or one a
// contact, would be hundreds.
TEST(Crowd, ASettledBrawlAllocatesOnlyAtRareNewHighs) {
    if (!test::kHeapCounted) GTEST_SKIP() << "the sanitizer build counts no allocations";
    Engine engine(1);
    const std::vector<BK_Dependencies*> fighters = Crowd::build(engine, 10);
    engine.run(20, 0.02);
    const long before = test::heapCalls();
    engine.run(10, 0.02);
    EXPECT_LE(test::heapCalls() - before, 3); // of 500 steps
    int standing = 0;
    for (const BK_Dependencies* f : fighters)
        standing += f->state->isAlive && !f->state->isKnockedOut;
    EXPECT_GE(standing, 6); // still a brawl, not a floor of fallen fighters
}

} // namespace
} // namespace bk
