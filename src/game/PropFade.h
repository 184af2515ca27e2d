#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;
class Camera;
class MeshRenderer;
class Transform;

// Keeps the fight in view. A level prop that stands between the camera and a
// watched fighter is drawn see-through while it hides them and turns opaque
// again once it no longer does. After everything has moved each frame, the
// segment from the camera to a few points of each fighter (pelvis, chest,
// head) is tested against the bounds of every prop's mesh; the floor is never
// given to it, so nothing anyone stands on fades away.
class PropFade : public Component {
public:
    static constexpr float kFadedOpacity = 0.25f;
    // From opaque to faded or back, in real time (slow motion does not slow it).
    static constexpr float kFadeSeconds = 0.2f;
    // A prop that stopped hiding stays faded this long, so a head bobbing at
    // its edge does not make it blink.
    static constexpr float kLingerSeconds = 0.25f;
    // A prop drawn more opaque than this still hides what is behind it.
    static constexpr float kSolidOpacity = 0.5f;

    Handle<Camera> camera; // the main camera when unset

    // Every mesh renderer under root may fade (a level's props).
    void addProps(Transform& root);
    // The fighter's pelvis, chest and head are kept in view.
    void watch(const BK_Dependencies& fighter);

    // The prop stood before a watched fighter's body at the last frame, and
    // so is fading out or staying faded.
    bool hiding(const MeshRenderer& prop) const;
    // Watched points that the last frame had behind some prop, and those
    // behind a prop still drawn more than half opaque (what a player missed).
    int pointsBehindProps() const { return behind_; }
    int pointsBehindSolidProps() const { return behindSolid_; }

    void onAfterFrame() override;

private:
    void watch(Transform& point);

    struct Prop {
        Handle<MeshRenderer> renderer;
        float sinceHidden = 1e9f;
        bool hiding = false;
    };
    std::vector<Prop> props_;
    std::vector<Handle<Transform>> points_;
    std::vector<char> blocked_, behindPoint_, solidPoint_; // per point, kept to spare allocations
    int behind_ = 0;
    int behindSolid_ = 0;
};

} // namespace bk
