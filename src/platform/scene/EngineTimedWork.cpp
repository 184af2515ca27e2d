// Timed calls and tasks: run on the main thread in scaled game time, checked
// once a frame.
#include "platform/scene/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace bk {

void Engine::schedule(std::shared_ptr<bool> life, Callback fn, float delay) {
    timedCalls_.push_back(
        {std::move(life), std::move(fn), time.time() + std::max(0.0f, delay), timedSeq_++});
}

void Engine::noteWait(RunningTask& t) {
    const TaskWait& w = t.handle.promise().wait;
    t.resumeAt = time.time() + w.seconds;
    t.suspendFrame = time.frameCount();
}

bool Engine::taskReady(const RunningTask& t) const {
    const TaskWait& w = t.handle.promise().wait;
    switch (w.kind) {
    case TaskWait::Kind::Seconds:
        return time.time() >= t.resumeAt;
    case TaskWait::Kind::Frame:
        return time.frameCount() > t.suspendFrame;
    case TaskWait::Kind::Until:
        return time.frameCount() > t.suspendFrame && (!w.until || w.until());
    case TaskWait::Kind::None:
        return true;
    }
    return true;
}

// Resumes once; answers whether the task is still running.
static bool resumeOnce(Task::Handle h) {
    h.promise().wait = {};
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            logWarning(std::string("timed task: stopped by an error: ") + ex.what());
        } catch (...) {
            logWarning("timed task: stopped by an unknown error");
        }
        return false;
    }
    return !h.done();
}

void Engine::startTask(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    if (!resumeOnce(h)) {
        h.destroy();
        return;
    }
    RunningTask t{owner.lifeFlag(), h};
    noteWait(t);
    tasks_.push_back(std::move(t));
}

void Engine::runTimedWork() {
    double now = time.time();
    // The due calls move out in order (the rest keep theirs); a call may
    // schedule more, which wait for a later frame.
    std::vector<TimedCall> due = std::move(dueCalls_);
    due.clear();
    // Room for every call there is: the due ones then never take a new block
    // at a frame with more of them than ever, only when calls as a whole do.
    if (due.capacity() < timedCalls_.size()) due.reserve(timedCalls_.capacity());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timedCalls_.size(); ++i) {
        if (timedCalls_[i].due > now) {
            if (kept != i) timedCalls_[kept] = std::move(timedCalls_[i]);
            ++kept;
        } else {
            due.push_back(std::move(timedCalls_[i]));
        }
    }
    timedCalls_.erase(timedCalls_.begin() + static_cast<std::ptrdiff_t>(kept), timedCalls_.end());
    std::sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& c : due)
        if (*c.life) c.fn();
    due.clear();
    dueCalls_ = std::move(due);

    // Tasks started during this pass wait for the next frame.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        if (!*tasks_[i].life || !tasks_[i].handle) continue;
        if (!taskReady(tasks_[i])) continue;
        Task::Handle h = tasks_[i].handle;
        bool running = resumeOnce(h);
        if (running) {
            noteWait(tasks_[i]);
        } else {
            h.destroy();
            tasks_[i].handle = {};
        }
    }
    std::erase_if(tasks_, [](RunningTask& t) {
        if (t.handle && !*t.life) {
            t.handle.destroy(); // its component is gone: the task goes with it
            t.handle = {};
        }
        return !t.handle;
    });
}

} // namespace bk
