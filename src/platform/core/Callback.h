#pragma once
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/SmallPool.h"

namespace bk {

// A call to make later, taking and returning nothing: a move-only stand-in
// for std::function<void()> whose captured state lives in SmallPool, so
// scheduling a timed call every step does not touch the heap.
class Callback {
public:
    Callback() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F&& f) { // NOLINT: converts from any callable, as std::function does
        using Fn = std::decay_t<F>;
        static_assert(alignof(Fn) <= 16, "the pool's blocks are 16-byte aligned");
        void* block = SmallPool::allocate(sizeof(Fn));
        target_ = new (block) Fn(std::forward<F>(f));
        call_ = [](void* t) { (*static_cast<Fn*>(t))(); };
        drop_ = [](void* t) {
            static_cast<Fn*>(t)->~Fn();
            SmallPool::release(t, sizeof(Fn));
        };
    }
    Callback(Callback&& o) noexcept { take(o); }
    Callback& operator=(Callback&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { reset(); }

    explicit operator bool() const { return target_ != nullptr; }
    void operator()() const { call_(target_); }

private:
    void take(Callback& o) {
        target_ = std::exchange(o.target_, nullptr);
        call_ = o.call_;
        drop_ = o.drop_;
    }
    void reset() {
        if (target_) drop_(std::exchange(target_, nullptr));
    }

    void* target_ = nullptr;
    void (*call_)(void*) = nullptr;
    void (*drop_)(void*) = nullptr;
};

} // namespace bk
