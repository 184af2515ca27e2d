#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Engine.h"
#include "platform/ui/Input.h"

namespace bk {

// The game's slow-motion key: each frame the key goes down, the player's
// fighters see their slow-motion input for that frame. Runs after the input
// system has read the frame's events (it is added after it).
class SlowMotionKey : public EngineSystem {
public:
    SlowMotionKey(Engine& engine, const Input& input, Key key)
        : engine_(engine), input_(input), key_(key) {}

    void readInput() override;

    // A key by the name the help lists ("Tab", "Space", "Q", "F5", …).
    static std::optional<Key> keyNamed(std::string_view name);
    static std::string keyNames();

private:
    Engine& engine_;
    const Input& input_;
    Key key_;
};

} // namespace bk
