#pragma once
// Timed tasks: C++20 coroutines that wait seconds of game time, single frames,
// or until a condition holds. The engine resumes them once per frame on the
// main thread; destroying their component destroys them.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/SmallPool.h"

namespace bk {

struct TaskWait {
    enum class Kind { None, Seconds, Frame, Until };
    Kind kind = Kind::None;
    double seconds = 0;
    std::function<bool()> until;
};

class Task {
public:
    struct promise_type {
        TaskWait wait;
        std::exception_ptr error;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames from the small-block pool: fighters start tasks all match
        // long (the wait before the next move, after each hit).
        static void* operator new(std::size_t n) { return SmallPool::allocate(n); }
        static void operator delete(void* p, std::size_t n) noexcept { SmallPool::release(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct WaitAwaiter {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// co_await waitSeconds(s): resumes once s seconds of game time have passed.
inline WaitAwaiter waitSeconds(double s) {
    return {{TaskWait::Kind::Seconds, s, {}}};
}
// co_await nextFrame(): resumes in the next frame.
inline WaitAwaiter nextFrame() {
    return {{TaskWait::Kind::Frame, 0, {}}};
}
// co_await waitUntil(f): resumes in the first frame in which f() is true.
// Let f capture nothing that owns (no shared_ptr): GCC 12 destroys the
// temporaries of a co_await twice when the waiting task is destroyed.
inline WaitAwaiter waitUntil(std::function<bool()> f) {
    return {{TaskWait::Kind::Until, 0, std::move(f)}};
}

} // namespace bk
