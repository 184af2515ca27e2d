/*
 * Builds the two scenes that show the title over a bar, and hands their builders to the engine
 * under separate build indices. Both lay out the same screen through titleAndBar, then give the
 * address of its slider to a component: LoadingMainMenu at start-up, LoadingProcess in the loading
 * scene. Only the start-up scene adds the music player and the advertising manager.
 */
#include "content/StartupScene.h"

#include "content/SoundBank.h"
#include "content/UiBuild.h"
#include "game/AdsShowManager.h"
#include "game/LoadScene.h"
#include "game/LoadingMainMenu.h"
#include "game/LoadingProcess.h"
#include "game/MusicManager.h"
#include "game/SettingValueManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

// The canvas both scenes share: a dark backdrop, the title and the bar.
struct Screen {
    SceneObject& canvas;
    // Refers to the component itself, so &s.bar stays good after the local Screen that carried it
    // is gone.
    Slider& bar;
};

Screen titleAndBar(Scene& scene, const char* caption) {
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Image& back = UiBuild::widget<Image>(canvas, "Backdrop", {0, 0}, {0, 0}, {0, 0});
    back.setAnchors({0, 0}, {1, 1});
    back.color = {0.07f, 0.08f, 0.12f, 1};
    Text& title = UiBuild::label(canvas, "Title", "BRAWLKIN", {0, -90}, 96, 640);
    title.color = {1, 0.84f, 0.25f, 1};
    Slider& bar = UiBuild::widget<Slider>(canvas, "LoadingBar", {0.5f, 0.5f}, {0, 40}, {560, 28});
    // The bar only shows progress: it takes no input or pointer hits, and the zero alpha below
    // hides its handle.
    bar.interactable = false;
    bar.raycastTarget = false;
    bar.handleColor = {0, 0, 0, 0};
    UiBuild::label(canvas, "LoadingText", caption, {0, 100}, 30, 560);
    return {canvas, bar};
}

} // namespace

void StartupScene::registerScenes(Engine& engine) {
    engine.registerScene(kBuildIndex, kSceneName, buildStartup);
    engine.registerScene(kLoadingBuildIndex, LoadScene::kLoadingSceneName, buildLoading);
}

void StartupScene::addMusicPlayer(Scene& scene) {
    SceneObject& o = scene.createObject("Music");
    o.tag = "Music";
    o.addComponent<MusicManager>(); // before the source: a second player never sounds
    AudioSource& src = o.addComponent<AudioSource>();
    // Synthesises the whole loop here unless the standard bank has already made it; a missing name
    // would throw out of the scene's builder.
    src.clip = SoundBank::standard().clip("music");
    src.loop = true;
    src.spatial = false;
    src.ignoreListenerVolume = true;
    src.playOnStart = true;
    // Read once, as the player is built: nothing here follows later changes of the setting.
    src.setVolume(SettingValueManager::GetInstance(scene.engine())->GetCurrentMusicVolume());
}

void StartupScene::buildStartup(Scene& scene) {
    // The escaped bytes are an ellipsis in UTF-8, spelt out so that the source file's encoding
    // does not matter.
    Screen s = titleAndBar(scene, "LOADING\xE2\x80\xA6");
    scene.createObject("LoadingMainMenu").addComponent<LoadingMainMenu>().loadingSlider = &s.bar;
    addMusicPlayer(scene);
    scene.createObject("AdsShowManager").addComponent<AdsShowManager>().isStartScene = true;
}

void StartupScene::buildLoading(Scene& scene) {
    Screen s = titleAndBar(scene, "LOADING");
    Text& percent = UiBuild::label(s.canvas, "Percent", "0 %", {0, 150}, 26, 560);
    LoadingProcess& p = scene.createObject("LoadingProcess").addComponent<LoadingProcess>();
    p.progressBar = &s.bar;
    p.progressText = &percent;
}

} // namespace bk
