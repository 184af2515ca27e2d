/*
 * Keeps a growing list of physics callbacks that tests can query by kind and, if wanted, by the
 * other object's name. The overrides feed two private writers, one for contacts and one for
 * triggers, and both append to the same list, so entries of all kinds stay in call order.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {

// Writes down every contact and trigger hook its object receives.
class ContactRecorder : public Component {
public:
    enum class Kind { Begin, Stay, End, TriggerEnter, TriggerStay };
    struct Entry {
        Kind kind;
        std::string other; // name of the other collider's object
        // Left default-constructed for the two trigger kinds, whose hooks bring only a collider.
        Collision collision;
        std::uint64_t frame;
    };

    std::vector<Entry> log;

    int count(Kind k, const std::string& other = {}) const;
    // Null when nothing matches. The pointer goes into log, so a later hook that grows the vector
    // can invalidate it.
    const Entry* first(Kind k, const std::string& other = {}) const;

    void onContactBegin(const Collision& c) override { note(Kind::Begin, c); }
    void onContactStay(const Collision& c) override { note(Kind::Stay, c); }
    void onContactEnd(const Collision& c) override { note(Kind::End, c); }
    void onTriggerEnter(Collider& other) override { noteTrigger(Kind::TriggerEnter, other); }
    void onTriggerStay(Collider& other) override { noteTrigger(Kind::TriggerStay, other); }

private:
    void note(Kind k, const Collision& c);
    void noteTrigger(Kind k, Collider& other);
};

} // namespace bk::test
