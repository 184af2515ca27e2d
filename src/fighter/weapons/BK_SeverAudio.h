#pragma once
#include "platform/scene/Component.h"

namespace bk {

class BK_Sound;

// Sounds a cut: it sits on a wound object, which stays inactive until its
// cut, and plays one of the fighter's cut sounds there when it first comes on.
class BK_SeverAudio : public Component {
public:
    Handle<BK_Sound> soundPlayer;

    void onCreate() override;
};

} // namespace bk
