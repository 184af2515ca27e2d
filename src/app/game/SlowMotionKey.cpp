/*
 * Finds keys by name in one table and hands the chosen key's state to the player's fighters.
 * Lookup and the printed list both read that table, so a key added there is at once accepted and
 * listed.
 */
#include "app/game/SlowMotionKey.h"

#include <array>
#include <utility>

#include "fighter/control/BK_Inputs.h"

namespace bk {

namespace {

const std::array<std::pair<const char*, Key>, 26> kKeys = {{
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"Backspace", Key::Backspace},
    {"Q", Key::Q},
    {"E", Key::E},
    {"R", Key::R},
    {"F", Key::F},
    {"LeftShift", Key::LeftShift},
    {"RightShift", Key::RightShift},
    {"LeftControl", Key::LeftControl},
    {"RightControl", Key::RightControl},
    {"1", Key::Num1},
    {"2", Key::Num2},
    {"3", Key::Num3},
    {"4", Key::Num4},
    {"5", Key::Num5},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
}};

} // namespace

// The name must match in full and in case: "tab" finds nothing.
std::optional<Key> SlowMotionKey::keyNamed(std::string_view name) {
    for (const auto& [n, k] : kKeys)
        if (name == n) return k;
    return std::nullopt;
}

std::string SlowMotionKey::keyNames() {
    std::string out;
    for (const auto& [n, k] : kKeys) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// Writes false as well as true, so a press does not linger into later frames. The fighters are
// looked up on each call, which takes in those of a newly loaded scene.
void SlowMotionKey::readInput() {
    const bool down = input_.keyDown(key_);
    // Opponents never take it; they have their own inputs.
    for (BK_Inputs* in : engine_.findComponents<BK_Inputs>())
        if (!in->simpleAI) in->slowMotion_Input = down;
}

} // namespace bk
