#pragma once

namespace bk {

class Engine;
class Scene;

// The scene the game opens on: the title over a bar that
// fills for four seconds before the main menu opens, the music player that
// plays from here on through every scene, and the advertising manager that
// asks for consent. Also the loading scene "4. Loading" that every later
// scene change passes through, with its bar of the real progress.
//
// Objects by name: Canvas/Title, Canvas/LoadingBar, Canvas/LoadingText in
// both; Canvas/Percent in the loading scene; the player is "Music".
class StartupScene {
public:
    // Clear of the menu (1), the match (2) and the test scenes (0, 3 and 100 on).
    static constexpr const char* kSceneName = "Start-up";
    static constexpr int kBuildIndex = 10;
    static constexpr int kLoadingBuildIndex = 4;

    // Registers both scenes.
    static void registerScenes(Engine& engine);
    static void buildStartup(Scene& scene);
    static void buildLoading(Scene& scene);
    // The music player, tagged "Music", looping the game's music at the
    // saved music volume; a scene that brings a second one loses it.
    static void addMusicPlayer(Scene& scene);
};

} // namespace bk
