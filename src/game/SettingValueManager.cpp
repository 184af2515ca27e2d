/*
 * Forwards each setting straight to the engine's shared key-value store, so nothing is cached here
 * and a getter sees what the last setter wrote. Each getter supplies the default for a key that
 * has no value yet.
 */
#include "game/SettingValueManager.h"

#include <algorithm>

#include "platform/store/KeyValueStore.h"

namespace bk {

namespace {
KeyValueStore& store(Engine& engine) {
    return KeyValueStore::shared(engine);
}
} // namespace

void SettingValueManager::SetCurrentGraphics(int v) {
    store(engine()).setInt(SELECTEDGRAPHICSKEY, v);
}
int SettingValueManager::GetCurrentGraphics() {
    return store(engine()).getInt(SELECTEDGRAPHICSKEY, 0);
}
void SettingValueManager::SetCurrentMusicVolume(float v) {
    store(engine()).setFloat(CURRENTVOLUMEMUSIC, v);
}
float SettingValueManager::GetCurrentMusicVolume() {
    return store(engine()).getFloat(CURRENTVOLUMEMUSIC, 0.7f);
}
void SettingValueManager::SetCurrentSFXVolume(float v) {
    store(engine()).setFloat(CURRENTVOLUMESFX, v);
}
float SettingValueManager::GetCurrentSFXVolume() {
    return store(engine()).getFloat(CURRENTVOLUMESFX, 1.0f);
}
void SettingValueManager::SetShowDmg(float v) {
    store(engine()).setFloat(SHOWDMGNUMBERKEY, v);
}
float SettingValueManager::GetShowDmg() {
    // The cap is applied on reading, not on writing: a stored 3 comes back as 1, while 0.5 or a
    // negative value passes through unchanged.
    return std::min(store(engine()).getFloat(SHOWDMGNUMBERKEY, 1.0f), 1.0f);
}
void SettingValueManager::SetShowHitEffect(float v) {
    store(engine()).setFloat(SHOWHITEFFECTKEY, v);
}
float SettingValueManager::GetShowHitEffect() {
    return std::min(store(engine()).getFloat(SHOWHITEFFECTKEY, 1.0f), 1.0f);
}

// Marks the whole object, so whatever else sits on it survives scene loads too.
void SettingValueManager::onStart() {
    engine().markPersistent(object());
}

} // namespace bk
