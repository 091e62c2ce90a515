#pragma once
// The free-play song list scene "LevelSelect", as its builder sets it up (1080 x 1920
// reference canvas, portrait):
//
//   GameStatic       the player data holder, the main-menu screen current
//   GameSounds       the screen's sound holder (the unlock panel's "new song")
//   SongDiscAvatar   the disc picture of each song
//   MainUI           the screen's controller
//   SongListCanvas   backdrop; header (back, title, settings, the store seams); the four tab
//                    headers; the search field with its button and its two toggles; the song
//                    list (ListSongController over a recycling list view, with a vertical
//                    slider kept equal to it) and its no-result text; the order buttons
//   OverlayCanvas    the unlock panel, the settings panel, toasts
//
// Everything stays above the bottom 200 canvas units, where the ad banner comes in.
namespace brindle {

inline constexpr const char* LEVEL_SELECT_SCENE_NAME = "LevelSelect";

// Registers "LevelSelect" and the templates its list uses (the song and notice cells).
void RegisterLevelSelectScene();
// The builder the registered scene runs.
void BuildLevelSelectScene();

}  // namespace brindle
