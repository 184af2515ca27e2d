#include "platform/core/SmallPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/core/Callback.h"
#include "platform/scene/Engine.h"
#include "support/HeapCount.h"

namespace bk {
namespace {

// A short-lived effect: it lives a few frames on a timed call, then goes.
class Flash : public Component {
public:
    void onStart() override { invoke(&Flash::End, 0.06f); }
    void End() { engine().destroy(object()); }
};

TEST(SmallPool, ObjectsThatComeAndGoEveryFrameCostNoHeapOnceWarm) {
    if (!test::kHeapCounted) GTEST_SKIP() << "the sanitizer build counts no allocations";
    Engine engine(1);
    SceneObject& parent = engine.createObject("Effects");
    auto spawn = [&] {
        // Two per frame, one with a child, under a parent: lists, handles,
        // life flags, components and timed calls all come and go.
        for (int i = 0; i < 2; ++i) {
            SceneObject& o = engine.instantiate(
                [](SceneObject& root) {
                    root.addComponent<Flash>();
                    root.engine().createObject("Spark", &root.transform());
                },
                &parent.transform());
            (void)o;
        }
    };
    for (int f = 0; f < 60; ++f) {
        spawn();
        engine.frame(0.02);
    }
    const long before = test::heapCalls();
    for (int f = 0; f < 200; ++f) {
        spawn();
        engine.frame(0.02);
    }
    EXPECT_EQ(test::heapCalls() - before, 0);
    EXPECT_LT(parent.transform().childCount(), 12u); // they do go
}

TEST(SmallPool, CallbackRunsItsCaptureAndFreesItOnce) {
    auto life = std::make_shared<int>(0);
    {
        Callback a([life] { ++*life; });
        EXPECT_EQ(life.use_count(), 2);
        Callback b = std::move(a);
        EXPECT_FALSE(a);
        b();
        b();
        Callback c;
        c = std::move(b);
        c();
        EXPECT_EQ(life.use_count(), 2);
    }
    EXPECT_EQ(*life, 3);
    EXPECT_EQ(life.use_count(), 1);
}

TEST(SmallPool, BlocksOfEverySizeAreUsableAndReused) {
    for (std::size_t n : {1u, 16u, 17u, 100u, 4096u, 5000u}) {
        void* a = SmallPool::allocate(n);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u) << n;
        static_cast<unsigned char*>(a)[n - 1] = 0xAB; // the whole block is ours
        SmallPool::release(a, n);
        if (test::kHeapCounted && n <= SmallPool::kLargest) { // the sanitizer build pools nothing
            void* b = SmallPool::allocate(n);
            EXPECT_EQ(a, b) << n;
            SmallPool::release(b, n);
        }
    }
}

} // namespace
} // namespace bk
