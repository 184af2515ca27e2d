#include "game/MusicManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"

namespace bk {

void MusicManager::onStart() {
    if (engine().findAllWithTag(object().tag).size() >= 2) {
        // Silenced now, before its source starts: not one frame of a second tune.
        if (auto* src = object().getComponent<AudioSource>()) src->setEnabled(false);
        engine().destroy(object());
    } else
        engine().markPersistent(object());
}

} // namespace bk
