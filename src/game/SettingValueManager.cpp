#include "game/SettingValueManager.h"

#include <algorithm>

#include "platform/store/KeyValueStore.h"

namespace bk {

namespace {
KeyValueStore& store() {
    return KeyValueStore::shared();
}
} // namespace

void SettingValueManager::SetCurrentGraphics(int v) {
    store().setInt(SELECTEDGRAPHICSKEY, v);
}
int SettingValueManager::GetCurrentGraphics() {
    return store().getInt(SELECTEDGRAPHICSKEY, 0);
}
void SettingValueManager::SetCurrentMusicVolume(float v) {
    store().setFloat(CURRENTVOLUMEMUSIC, v);
}
float SettingValueManager::GetCurrentMusicVolume() {
    return store().getFloat(CURRENTVOLUMEMUSIC, 0.7f);
}
void SettingValueManager::SetCurrentSFXVolume(float v) {
    store().setFloat(CURRENTVOLUMESFX, v);
}
float SettingValueManager::GetCurrentSFXVolume() {
    return store().getFloat(CURRENTVOLUMESFX, 1.0f);
}
void SettingValueManager::SetShowDmg(float v) {
    store().setFloat(SHOWDMGNUMBERKEY, v);
}
float SettingValueManager::GetShowDmg() {
    return std::min(store().getFloat(SHOWDMGNUMBERKEY, 1.0f), 1.0f);
}
void SettingValueManager::SetShowHitEffect(float v) {
    store().setFloat(SHOWHITEFFECTKEY, v);
}
float SettingValueManager::GetShowHitEffect() {
    return std::min(store().getFloat(SHOWHITEFFECTKEY, 1.0f), 1.0f);
}

void SettingValueManager::onStart() {
    engine().markPersistent(object());
}

} // namespace bk
