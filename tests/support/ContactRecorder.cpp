/*
 * Turns each hook call into one log entry stamped with the engine's frame count, and answers
 * queries by scanning the log from its oldest entry.
 */
#include "support/ContactRecorder.h"

#include "platform/scene/Engine.h"

namespace bk::test {

int ContactRecorder::count(Kind k, const std::string& other) const {
    int n = 0;
    for (const Entry& e : log)
        if (e.kind == k && (other.empty() || e.other == other)) ++n;
    return n;
}

const ContactRecorder::Entry* ContactRecorder::first(Kind k, const std::string& other) const {
    for (const Entry& e : log)
        if (e.kind == k && (other.empty() || e.other == other)) return &e;
    return nullptr;
}

void ContactRecorder::note(Kind k, const Collision& c) {
    // A collision without an object is logged under an empty name, so only a query with no name
    // filter finds it.
    log.push_back({k, c.object ? c.object->name : std::string(), c, engine().time.frameCount()});
}

void ContactRecorder::noteTrigger(Kind k, Collider& other) {
    log.push_back({k, other.object().name, Collision{}, engine().time.frameCount()});
}

} // namespace bk::test
