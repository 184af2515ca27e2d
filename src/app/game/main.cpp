// The windowed game: opens a window on the main menu, runs the engine's frame
// loop at the display's pace and quits when the window closes or Escape is
// pressed.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/FlagRange.h"
#include "app/game/GameOptions.h"
#include "app/game/InputScript.h"
#include "app/game/SlowMotionKey.h"
#include "app/game/WindowReplay.h"
#include "content/DuelScene.h"
#include "content/FighterCatalog.h"
#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelPreview.h"
#include "content/MainMenuScene.h"
#include "content/MatchScene.h"
#include "content/ShopCatalog.h"
#include "content/SoundBank.h"
#include "content/StartupScene.h"
#include "content/TestArena.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/SettingValueManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/LocalAdsService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Follows the music for --stats: which scenes it was heard in and whether it
// ever stopped or was taken over by another player once it had begun.
struct MusicWatch {
    bk::Handle<bk::AudioSource> playing;
    std::vector<std::string> scenes;
    int breaks = 0;
    float volume = 0;

    void afterFrame(bk::Engine& engine) {
        bk::AudioSource* now = nullptr;
        for (bk::SceneObject* o : engine.findAllWithTag("Music"))
            if (auto* src = o->getComponent<bk::AudioSource>(); src && src->isPlaying()) now = src;
        if (playing && now != playing.get()) ++breaks;
        if (!now) return;
        playing = bk::Handle<bk::AudioSource>(now);
        volume = now->effectiveVolume();
        const std::string& scene = engine.activeScene().name();
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    }
    void print() const {
        std::string list;
        for (const std::string& s : scenes) list += (list.empty() ? "" : ", ") + s;
        std::printf("music_heard_in: %s\n", list.empty() ? "nothing" : list.c_str());
        std::printf("music_breaks: %d\n", breaks);
        std::printf("music_volume: %.3f\n", double(volume));
    }
};

int run(const bk::GameOptions& opt) {
    // A bad level file or number is told before any window opens.
    std::size_t levels = bk::LevelCatalog::assets().levels.size();
    // A bad fighter or shop file is told before any window opens.
    (void)bk::FighterCatalog::assets();
    (void)bk::ShopCatalog::assets();
    if (std::size_t(opt.level) > levels)
        throw bk::FlagRange::Error("--level " + std::to_string(opt.level) + ": there are only " +
                                   std::to_string(levels) + " levels in assets/levels.json");
    std::optional<bk::WindowReplay> tape;
    try {
        tape.emplace(opt);
    } catch (const std::exception& e) {
        // A damaged replay is told as a bad flag is, before any window opens.
        throw bk::FlagRange::Error(e.what());
    }
    // The window outlives the engine, whose renderer draws into it; it opens
    // after the store, so that what it reports lands in the log file.
    std::optional<bk::Window> window;
    bk::Engine engine(tape->seed(opt.seed));
    // The save store first: whatever reads settings at start-up finds it open.
    // A replay plays on values of its own and leaves the player's store alone.
    const std::filesystem::path dataDir = opt.dataDir.empty() ? bk::KeyValueStore::defaultDataDir()
                                                              : std::filesystem::path(opt.dataDir);
    if (tape->playing())
        bk::KeyValueStore::useInMemory(engine);
    else
        bk::KeyValueStore::openShared(engine, dataDir);
    if (bk::KeyValueStore::shared(engine).savesToDisk()) bk::openLogFile(dataDir / "brawlkin.log");

    bk::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    // A scripted run should not wait for vertical blanks.
    wo.vSyncCount = opt.frames > 0 ? 0 : 1;
    window.emplace(wo);
    bk::CointainerManager::ProvideToFighters(engine);
    bk::GameManager::ProvideToFighters(engine);
    bk::Clock::setAhead(opt.clockAhead);
    // A replay's advertisements are in its recorded time scale; none is shown over it.
    bk::AdsService::install(engine,
                            std::make_unique<bk::LocalAdsService>(
                                engine, tape->playing() ? bk::LocalAdsService::Fill::None
                                                        : bk::LocalAdsService::parseFill(opt.ads)));
    if (opt.quality >= 0) {
        // As the settings screen would: chosen for this run and the next ones.
        engine.settings.qualityLevel = opt.quality;
        bk::SettingValueManager::GetInstance(engine)->SetCurrentGraphics(opt.quality);
    }
    auto& input = engine.addSystem<bk::Input>();
    // A replay's slow-motion key is the recorded one.
    if (!tape->playing())
        engine.addSystem<bk::SlowMotionKey>(engine, input,
                                            *bk::SlowMotionKey::keyNamed(opt.slowMotionKey));
    bk::PhysicsWorld::of(engine);
    // The interface fills the 2D layer before the renderer draws it.
    auto& ui = bk::UiSystem::of(engine);
    auto& renderer = engine.addSystem<bk::Renderer>(engine, *window);
    ui.setTarget(&renderer.layer2D());
    renderer.debugOverlay = opt.debugOverlay;

    // Every sound before the first frame, as a fight must not stop to make one.
    bk::SoundBank::standard().makeAll();
    bk::defineGameLayers(engine);
    bk::TestArena::registerScene(engine);
    bk::StartupScene::registerScenes(engine);
    bk::MainMenuScene::registerScene(engine);
    bk::MatchScene::registerScene(engine, opt.autoplay);
    if (opt.arena) {
        engine.loadScene(bk::TestArena::kBuildIndex);
    } else if (opt.duel) {
        bk::DuelScene::registerScene(engine, opt.level > 0 ? std::size_t(opt.level) - 1 : 0,
                                     opt.autoplay);
        engine.loadScene(bk::DuelScene::kBuildIndex);
    } else if (opt.level > 0) {
        bk::LevelPreview::registerScenes(engine, true);
        engine.loadScene(bk::LevelPreview::buildIndex(std::size_t(opt.level) - 1));
    } else if (opt.match) {
        tape->begin(engine);
        engine.loadScene(bk::MatchScene::kBuildIndex);
    } else if (opt.menu) {
        engine.loadScene(bk::MainMenuScene::kBuildIndex);
    } else {
        engine.loadScene(bk::StartupScene::kBuildIndex);
    }
    if (opt.standIns > 0) bk::TestArena::addStandIns(engine.activeScene(), opt.standIns);

    bk::InputScript script;
    for (const std::string& step : opt.script) script.add(bk::InputScript::parse(step));
    if (script.givesInput()) input.takeDeviceInput(false);

    MusicWatch music;
    int frames = 0;
    double frameMsTotal = 0;
    auto last = Clock::now();
    while (!engine.quitting()) {
        auto now = Clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        const double seconds = tape->beforeFrame(engine, opt.frameTime > 0 ? opt.frameTime : real);
        engine.frame(seconds);
        tape->afterFrame(engine, seconds);
        ++frames;
        if (frames > 1) frameMsTotal += real * 1000.0;
        music.afterFrame(engine);

        if (input.quitRequested() || input.keyDown(bk::Key::Escape)) engine.quit();
        if (input.keyDown(bk::Key::F3)) renderer.debugOverlay = !renderer.debugOverlay;
        script.afterFrame(frames, engine, input, renderer);
        if (opt.frames > 0 && frames >= opt.frames) {
            if (!opt.screenshot.empty() && !renderer.saveScreenshot(opt.screenshot)) return 1;
            script.checkDone();
            engine.quit();
        }
        window->swap();

        if (opt.frames == 0) window->setVSync(engine.settings.vSyncCount);
        int fps = engine.settings.targetFrameRate;
        if (fps > 0 && opt.frames == 0) {
            auto next = now + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }

    tape->end();
    if (opt.stats) {
        const bk::RenderStats& s = renderer.stats();
        std::printf("frames: %d\n", frames);
        std::printf("frame_time_ms: %.3f\n", frames > 1 ? frameMsTotal / (frames - 1) : 0.0);
        std::printf("render_cpu_ms: %.3f\n", s.renderMs);
        std::printf("draw_calls: %d\n", s.drawCalls);
        std::printf("mesh_groups: %d\n", s.meshGroups);
        std::printf("instances: %d\n", s.instances);
        std::printf("triangles: %ld\n", s.triangles);
        std::printf("resolution: %dx%d\n", s.width, s.height);
        std::printf("view_resolution: %dx%d\n", s.viewWidth, s.viewHeight);
        std::printf("shadow_map: %d\n", s.shadowMapSize);
        std::printf("particles: %d\n", s.particles);
        music.print();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bk::GameOptions opt;
    try {
        opt = bk::GameOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brawlkin: %s\n", e.what());
        return 2;
    }
    if (opt.help) {
        std::fputs(bk::GameOptions::usage().c_str(), stdout);
        return 0;
    }
    bk::setLogVerbose(opt.verbose);
    try {
        return run(opt);
    } catch (const bk::FlagRange::Error& e) {
        // A flag that only the data files can judge, told before anything starts.
        std::fprintf(stderr, "brawlkin: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brawlkin: %s\n", e.what());
        return 1;
    }
}
