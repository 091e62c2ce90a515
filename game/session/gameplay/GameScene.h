#pragma once
// The "Game" scene: the session's authored set-up, wired in code.
//
//   Main Camera     orthographic, tagged MainCamera; GameController fits it on its first frame
//   GameStatic      marks the game screen current (the app going to the background pauses)
//   Background      the stage ("maps/" + song id) is built under it and slides for the focus
//   Markers         at height 0: Top (the tiles come on screen), Bottom (an unhit player tile
//                   is missed), Lane0..Lane3 (where tiles are spawned, above the screen)
//   BoxContainer    parent of every tile; moved down while the song plays
//   GameController  GameController, MusicController, MusicPlayer; the tap area is made under
//                   it at the tap line (y = LINE_POS_Y)
//   GameUI          the HUD template: summary, pause, count-in, health bar, replay, game over,
//                   result panel
//   GameOverlay     toasts and popup windows above the HUD
//   EventSystem     taps on the interface
//
// Heights (world units, for the reference 540 x 960 screen; the controller scales the markers
// with the camera): the view is 11.38 high (half-height CAMERA_SIZE), lanes spawn at
// LANE_SPAWN_Y, 9.5 above the tap line (1.19 s of fall at the default 8 units per second).
#include <string>

namespace engine {
class Transform;
}

namespace brindle {

class GameController;

class GameScene {
public:
    static constexpr const char* SCENE_NAME = "Game";
    static constexpr float CAMERA_SIZE = 3.2f / 0.5625f;  // half-height at 540 x 960
    static constexpr float LANE_X[4] = {-2.4f, -0.8f, 0.8f, 2.4f};
    static constexpr float LANE_SPAWN_Y = 6.6f;
    static constexpr float TOP_MARKER_Y = 5.7f;
    static constexpr float BOTTOM_MARKER_Y = -4.5f;

    // Registers the scene "Game" and the session's templates (tiles, touch effect, default tap
    // area, every stage) and those of the interface it uses (HUD, overlays, toasts, popups).
    static void Register();
    // Builds the scene's objects into the current world; returns the controller.
    static GameController* Build();
    // The objects kept across scenes that a session needs (level state with the built-in song
    // list, remote configuration, audio manager, ad mediation, the debug console's command
    // list), made when they are missing.
    static void EnsureKeptObjects();
};

}  // namespace brindle
