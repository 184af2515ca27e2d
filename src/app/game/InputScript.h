#pragma once
#include <string>
#include <vector>

namespace bk {

class Engine;
class Input;
class Renderer;

// Scripted play for windowed tests: at a frame, a mouse click at the centre
// of a widget, a key or controller button tapped, or a screenshot. Input
// goes in as the window's own events would, so a click takes the pointer's
// whole path through the interface.
class InputScript {
public:
    struct Step {
        int frame = 0;
        enum class Kind { Click, Key, Pad, Shot } kind = Kind::Click;
        std::string what; // widget path, key or button name, or file
    };

    // "N:click=PATH", "N:key=left|right|up|down|enter", "N:pad=left|right|
    // up|down|a", "N:shot=FILE". Throws std::invalid_argument with one line
    // naming the bad step.
    static Step parse(const std::string& text);
    static std::string usage();

    void add(Step s) { steps_.push_back(std::move(s)); }
    bool empty() const { return steps_.empty(); }
    // Does what is due after the given frame (counted from 1). Throws
    // std::runtime_error naming the step that could not be done.
    void afterFrame(int frame, Engine& engine, Input& input, Renderer& renderer);

private:
    std::vector<Step> steps_;
    std::vector<Step> releases_; // what goes up again a frame later
    bool padPlugged_ = false;
};

} // namespace bk
