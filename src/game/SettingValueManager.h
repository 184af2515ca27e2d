#pragma once
#include "game/Singleton.h"

namespace bk {

// Settings that last between runs; lives across scene loads.
class SettingValueManager : public Singleton<SettingValueManager> {
public:
    // Scene data only: nothing in code reads or writes these.
    int selectedGraphics = 0;
    int currentVolumeMusic = 0;
    int currentVolumeSfx = 0;

    void SetCurrentGraphics(int v);
    int GetCurrentGraphics();
    void SetCurrentMusicVolume(float v);
    float GetCurrentMusicVolume();
    void SetCurrentSFXVolume(float v);
    float GetCurrentSFXVolume();
    void SetShowDmg(float v);
    // Capped at 1.
    float GetShowDmg();
    void SetShowHitEffect(float v);
    // Capped at 1.
    float GetShowHitEffect();

    // Second creation step: survive scene loads.
    void onStart() override;

private:
    static constexpr const char* SELECTEDGRAPHICSKEY = "SELECTEDGRAPHICSKEY";
    static constexpr const char* CURRENTVOLUMEMUSIC = "CURRENTVOLUMEMUSIC";
    static constexpr const char* CURRENTVOLUMESFX = "CURRENTVOLUMESFX";
    static constexpr const char* SHOWDMGNUMBERKEY = "SHOWDMGNUMBERKEYZ";
    static constexpr const char* SHOWHITEFFECTKEY = "SHOWHITEFFECTKEYZ";
};

} // namespace bk
