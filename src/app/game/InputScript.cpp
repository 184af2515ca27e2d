/*
 * Turns the texts of --at into checked steps and plays them into the running game, one frame at a
 * time. parse refuses whatever it cannot read, so run looks names up again without testing the
 * result; steps are expected to come through it. Each afterFrame first lets go what earlier frames
 * pressed, then runs the due steps in order from next_. That index moves on only when run reports
 * success, so one step that cannot run yet holds back all those behind it.
 */
#include "app/game/InputScript.h"

#include <algorithm>
#include <stdexcept>

#include "app/NumberText.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/Widget.h"

namespace bk {

namespace {

constexpr int kPadId = 90; // the script's own controller

struct Named {
    const char* name;
    Key key;
    PadButton pad;
};
// "enter" and "a" carry the same key and button, so a lookup alone cannot tell them apart; parse
// refuses "a" by its name where a keyboard key is meant.
constexpr Named kNames[] = {
    {"left", Key::Left, PadButton::DPadLeft}, {"right", Key::Right, PadButton::DPadRight},
    {"up", Key::Up, PadButton::DPadUp},       {"down", Key::Down, PadButton::DPadDown},
    {"enter", Key::Enter, PadButton::A},      {"a", Key::Enter, PadButton::A}};

const Named* named(const std::string& n) {
    for (const Named& x : kNames)
        if (n == x.name) return &x;
    return nullptr;
}

} // namespace

std::string InputScript::usage() {
    return "--at N:click=PATH, N:key=left|right|up|down|enter, N:hold=KEY,FRAMES, "
           "N:pad=left|right|up|down|a or "
           "N:shot=FILE, N:wait=FRAMES, N:quit";
}

InputScript::Step InputScript::parse(const std::string& text) {
    auto bad = [&](const std::string& why) {
        return std::invalid_argument("--at '" + text + "': " + why + " (" + usage() + ")");
    };
    // The first of each sign counts, so a value may hold more of them: "30:click=A=B" has its
    // colon at 2 and its '=' at 8, and leaves "A=B" as the path.
    std::size_t colon = text.find(':'), eq = text.find('=');
    // Tested first because quit is the one action without '='. The whole rest must match:
    // "10:quit=1" goes on below and ends as an unknown action.
    if (colon != std::string::npos && text.compare(colon + 1, std::string::npos, "quit") == 0) {
        std::optional<int> frame = wholeNumber<int>(std::string_view(text).substr(0, colon));
        if (!frame || *frame < 1) throw bad("the frame must be a number of at least 1");
        return Step{*frame, Step::Kind::Quit, ""};
    }
    // An '=' before the colon must stop here, as the length eq - colon - 1 below would wrap round
    // to a huge number.
    if (colon == std::string::npos || eq == std::string::npos || eq < colon)
        throw bad("expected FRAME:ACTION=VALUE");
    std::optional<int> frame = wholeNumber<int>(std::string_view(text).substr(0, colon));
    if (!frame || *frame < 1) throw bad("the frame must be a number of at least 1");
    Step s;
    s.frame = *frame;
    std::string action = text.substr(colon + 1, eq - colon - 1);
    s.what = text.substr(eq + 1);
    if (s.what.empty()) throw bad("nothing after '='");
    if (action == "click") {
        s.kind = Step::Kind::Click;
    } else if (action == "shot") {
        s.kind = Step::Kind::Shot;
    } else if (action == "wait") {
        s.kind = Step::Kind::Wait;
        std::optional<int> n = wholeNumber<int>(s.what);
        if (!n || *n < 1) throw bad("wait needs a number of frames of at least 1");
        s.frames = *n;
    } else if (action == "hold") {
        s.kind = Step::Kind::Hold;
        std::size_t comma = s.what.find(',');
        // A missing comma becomes an empty number and is thrown out just below, so the resize
        // never gets npos. "left,20" has its comma at 4 and leaves "left" with 20 frames.
        std::optional<int> n = comma == std::string::npos
                                   ? std::nullopt
                                   : wholeNumber<int>(std::string_view(s.what).substr(comma + 1));
        if (!n || *n < 1) throw bad("hold needs KEY,FRAMES with frames of at least 1");
        s.what.resize(comma);
        s.frames = *n;
        if (!named(s.what) || s.what == "a") throw bad("no such key");
    } else if (action == "key" || action == "pad") {
        s.kind = action == "key" ? Step::Kind::Key : Step::Kind::Pad;
        const Named* n = named(s.what);
        if (!n || (action == "key" && s.what == "a")) throw bad("no such " + action);
    } else {
        throw bad("unknown action '" + action + "'");
    }
    return s;
}

bool InputScript::givesInput() const {
    return std::any_of(steps_.begin(), steps_.end(), [](const Step& s) {
        return s.kind == Step::Kind::Click || s.kind == Step::Kind::Key ||
               s.kind == Step::Kind::Hold || s.kind == Step::Kind::Pad;
    });
}

void InputScript::afterFrame(int frame, Engine& engine, Input& input, Renderer& renderer) {
    // Comes before the early return below, so that a hold ends on time even in a frame that also
    // releases a tap. A hold of 20 run after frame 10 has until = 30: the key stays down through
    // frames 11 to 30.
    std::erase_if(held_, [&](const Held& h) {
        if (h.until > frame) return false;
        input.setKey(named(h.key)->key, false);
        return true;
    });
    for (const Step& r : releases_) {
        if (r.kind == Step::Kind::Click) input.setMouseButton(0, false);
        if (r.kind == Step::Kind::Key) input.setKey(named(r.what)->key, false);
        if (r.kind == Step::Kind::Pad) input.setPadButton(kPadId, named(r.what)->pad, false);
    }
    // Noted before the list is cleared, since the return below depends on it.
    bool released = !releases_.empty();
    releases_.clear();
    // A press and its release take a frame each; the next press waits for both.
    if (released) return;
    // run stands last because it acts: it may be called only once the index, the step's frame and
    // the wait have passed. resumeAt_ is read anew for each step, so a wait run here stops the
    // loop at once.
    while (next_ < steps_.size() && steps_[next_].frame <= frame && resumeAt_ <= frame &&
           run(steps_[next_], frame, engine, input, renderer)) {
        ++next_;
        // After a press nothing more runs in this frame. A click at frame 10 goes up at 11, and
        // the next step can run at 12 at the earliest. Shots and holds leave the list empty, so
        // several can share a frame.
        if (!releases_.empty()) break;
    }
}

// False means "try again next frame" and comes only from a click whose widget cannot be clicked
// yet; a shot that fails throws instead.
bool InputScript::run(const Step& s, int frame, Engine& engine, Input& input, Renderer& renderer) {
    switch (s.kind) {
    case Step::Kind::Click: {
        SceneObject* o = engine.find(s.what);
        Widget* w = o ? o->getComponent<Widget>() : nullptr;
        // The alpha test also keeps a widget waiting that is active but still faded out.
        if (!w || !w->isActiveAndEnabled() || w->effectiveAlpha() <= 0.001f) return false;
        input.setMousePosition(w->screenRect().center());
        input.setMouseButton(0, true);
        break;
    }
    case Step::Kind::Key:
        input.setKey(named(s.what)->key, true);
        break;
    case Step::Kind::Hold:
        input.setKey(named(s.what)->key, true);
        // Returns rather than breaks: in releases_ the key would go up a frame later, whatever its
        // length.
        held_.push_back({s.what, frame + s.frames});
        return true;
    case Step::Kind::Pad:
        if (!padPlugged_) input.plugPad(kPadId);
        padPlugged_ = true;
        input.setPadButton(kPadId, named(s.what)->pad, true);
        break;
    case Step::Kind::Shot:
        if (!renderer.saveScreenshot(s.what))
            throw std::runtime_error("--at " + std::to_string(s.frame) + ":shot: could not write " +
                                     s.what);
        return true;
    case Step::Kind::Wait:
        // A wait of 5 run after frame 10 lets the next step run after frame 15.
        resumeAt_ = frame + s.frames;
        return true;
    case Step::Kind::Quit:
        engine.quit();
        return true;
    }
    // Only clicks, keys and pad buttons get here, the three kinds afterFrame lets go on its next
    // call.
    releases_.push_back(s);
    return true;
}

// Steps finish strictly in order, so the one at next_ is the earliest left undone.
void InputScript::checkDone() const {
    if (next_ >= steps_.size()) return;
    const Step& s = steps_[next_];
    if (s.kind == Step::Kind::Click)
        throw std::runtime_error("--at " + std::to_string(s.frame) + ": " + s.what +
                                 " never came on screen to click");
    throw std::runtime_error("--at " + std::to_string(s.frame) +
                             ": not reached before the run ended (after a click that waited)");
}

} // namespace bk
