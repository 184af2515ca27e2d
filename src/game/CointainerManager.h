#pragma once
#include <vector>

#include "game/Singleton.h"

namespace bk {

// The match scene's holder of shared references: parents for spawned things,
// indicator widgets and the out-of-bounds reset point. Fighter components copy
// them once, when they are created.
class CointainerManager : public Singleton<CointainerManager> {
public:
    Handle<Transform> weaponContainer;
    Handle<Transform> dismemberContainer;
    Handle<Transform> stainContainer;
    Handle<Transform> shellContainer;
    Handle<Transform> collecctibleContainer;
    Handle<Transform> particleContainer;
    Handle<Transform> audioContainer;
    Handle<Transform> equipIndicator;
    Handle<Transform> weaponIndicator;
    Handle<Transform> crossHair; // the cross-hair widget's node
    Handle<SceneObject> deathCanvas;
    Handle<Transform> resetPos;
    Handle<Transform> particlePoint;
    Handle<Component> resetAudio; // the scene's reset sound source
    std::vector<Template> weaponList;

    // Lets fighter components reach the holder (through GetInstance) when
    // they are created; the game calls it once for each engine it makes.
    static void ProvideToFighters(Engine& engine);
};

} // namespace bk
