#pragma once
// SessionHost: what the note sequencer and the tiles ask of the session controller. The
// session controller (GameController) derives from it; tests drive a sequencer or a tile
// alone through a small fake.
//
// Heights are world units. The markers' heights are their heights relative to their parent
// (the markers stand under an object at height 0), compared with the tiles' world heights.
//
// TilePool: where a tile goes back when it has left the screen. The pool lives in the
// session controller, so a tile reaches it only while its host is alive.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace brindle {

class BoxBase;
class Character;
class MapData;

class TilePool {
public:
    virtual ~TilePool() = default;
    // Sets `g` active or inactive and moves it from the in-use list to the available one.
    virtual void backToCache(engine::GameObject* g, bool isVisible) = 0;
};

class SessionHost : public engine::Component {
public:
    // Camera focus between the singers: when it last changed (seconds of game time) and the
    // side it is on. The opponent has it at the start.
    float lastFocusTime = 0;
    bool isOpponentFocus = true;

    // ---- the sequencer ----
    virtual float tileSpeed() const = 0;    // boxSpeed, world units per second
    virtual void startGame(int state) = 0;  // the audio is ready (state 1)

    // ---- the tiles ----
    virtual bool isPlaying() const = 0;  // state PLAYING: tiles act only then
    virtual float topMarkerHeight() const = 0;
    virtual float bottomMarkerHeight() const = 0;
    virtual float tapLineHeight() const = 0;  // the judgement line
    virtual float boxContainerHeight() const = 0;
    virtual MapData* stage() = 0;  // the singers; may be null (no singer is driven then)

    virtual void TruePressButton(bool isOpponent) = 0;  // a tile was played: voices back on
    virtual void MissNote(int health) = 0;              // an unhit player tile, health units
    virtual void TileMissed(const BoxBase& tile) {}     // which tile that was (the hit graph)
    virtual void updateScore(int score) = 0;            // adds to the session score
    virtual void IncreaseHealth(int n) = 0;             // the health bar's Increase
    // Judges the tile's hit, shows the label and returns the judgement (STATE 0..3).
    virtual int PlayBoxTouchedEffectText(BoxBase& tile) = 0;
    virtual int GetScoreTouchedBonus(int state) = 0;  // the judgement's bonus points
    virtual int difficultyBonus() const = 0;          // 0 easy, 1 normal, 2 hard
    virtual void PlayTouchAnim(int lane) = 0;
    virtual void StartLoopTouchAnim(int lane) = 0;
    virtual void StopLoopTouchAnime(int lane) = 0;
    virtual void addTouchEffect(float x, float y, float z) = 0;  // world position
    virtual void countBoxInScreen() = 0;
    virtual void countBoxPass() = 0;
    // Slides the stage to `character` (null: back to the centre); see CameraFocus.h.
    virtual void FocusCharacter(Character* character) = 0;
};

}  // namespace brindle
