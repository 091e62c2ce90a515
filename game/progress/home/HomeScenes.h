#pragma once
// The home and mode-select scenes, as their builders set them up: the screens' art and
// widgets, wired to HomeController and ModeSelectController.
//
//   RegisterHomeScenes();                 // once, before the first load
//   SceneManager::LoadScene(HOME_SCENE);  // the entry screen
//
// The first scene also places the objects the whole game keeps across scene loads: the level
// state (with the built-in song list), the remote configuration, the audio manager and the ad
// mediation. Each is placed only while none exists, so coming back to "Home" — or opening
// "ModeSelect" first — never brings a second copy.
namespace brindle {

inline constexpr const char* HOME_SCENE = "Home";
inline constexpr const char* MODE_SELECT_SCENE = "ModeSelect";
inline constexpr const char* LEVEL_SELECT_SCENE = "LevelSelect";
inline constexpr const char* GAME_SCENE = "Game";

// Registers "Home" and "ModeSelect" with the scene manager, and the framework's templates
// they use (loading overlay, toasts) where the app has not registered its own.
void RegisterHomeScenes();

// The scenes' builders (what the registered scenes run).
void BuildHomeScene();
void BuildModeSelectScene();

// Places the kept objects that do not exist yet (see above).
void PlaceKeptObjects();

}  // namespace brindle
