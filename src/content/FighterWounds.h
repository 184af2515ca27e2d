#pragma once

namespace bk {

class SceneObject;

// The wounds of a fighter: for each of the eleven cuts, one on the stump and
// one on the piece, at the joint that lets go, inactive until the cut. Each
// shows raw flesh round a bone and bleeds drops that stain the floor; the
// stump's sounds the cut.
class FighterWounds {
public:
    // Adds them to a built fighter (its hub, registry, dismemberment and
    // sound player set); build is the look's breadth, times the usual.
    static void add(SceneObject& top, float build);
};

} // namespace bk
