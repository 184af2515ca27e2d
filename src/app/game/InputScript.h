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
// whole path through the interface. Steps run in the order given, each at
// the first frame from its own on at which it can: a click waits until its
// widget is on screen (a result screen that comes when the fight ends), and
// the steps after it wait with it.
class InputScript {
public:
    struct Step {
        int frame = 0;
        enum class Kind { Click, Key, Hold, Pad, Shot, Wait, Quit } kind = Kind::Click;
        std::string what; // widget path, key or button name, or file
        int frames = 0;   // of a wait or a hold
    };

    // "N:click=PATH", "N:key=left|right|up|down|enter", "N:hold=KEY,FRAMES"
    // (the key held down that many frames while the steps after it go on),
    // "N:pad=left|right|up|down|a", "N:shot=FILE", "N:wait=FRAMES" (holds the
    // steps after it back), "N:quit" (ends the run). Throws std::invalid_argument with one line
    // naming the bad step.
    static Step parse(const std::string& text);
    static std::string usage();

    void add(Step s) { steps_.push_back(std::move(s)); }
    bool empty() const { return steps_.empty(); }
    // Clicks, keys or buttons: the script plays, and the window's own devices must keep out.
    bool givesInput() const;
    // Does what is due after the given frame (counted from 1). Throws
    // std::runtime_error naming a screenshot that could not be written.
    void afterFrame(int frame, Engine& engine, Input& input, Renderer& renderer);
    // Throws std::runtime_error naming the first step not done, if any.
    void checkDone() const;

private:
    bool run(const Step& s, int frame, Engine& engine, Input& input, Renderer& renderer);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int resumeAt_ = 0;           // the frame a wait ends
    std::vector<Step> releases_; // what goes up again a frame later
    struct Held {
        std::string key;
        int until = 0; // the frame after which it goes up
    };
    std::vector<Held> held_;
    bool padPlugged_ = false;
};

} // namespace bk
