#pragma once
// Character: one singer of the stage. An animated sprite that sings a direction when a note is
// hit, holds and releases long notes, flinches and turns purple on a miss, and bobs to the
// beat. Directions are the chart's animation indices 0-7; 0-3 are left, down, up, right.
//
// Triggers are set only when the controller has a parameter of that name. A singer that only
// animates four directions still reacts to notes 4-7: Sing, SingLongStart and SingLongEnd try
// direction mod 4 when the trigger of 4-7 is missing. While the player sings the opponent's
// part (LevelController::isSwapCharacter) the singers are mirrored, so left and right swap
// (0 <-> 3, 4 <-> 7).
//
// The beat: Idle(bpm) restarts the bob and sets "IdleSpeed" so that one idle cycle lasts one
// beat (times idleSpeedScale), and restores the sprite's own colour, ending a miss tint. A bpm
// of 0 or less (songs without chart data) keeps the last speed.
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/util/UITick.h"

namespace brindle {

class Character : public engine::Component, public UITick {
public:
    static constexpr int MAX_DIRECTION = 7;  // the highest animation index a chart uses

    engine::Ref<engine::Animator> animator;  // the singer's own when not set
    engine::AnimationClipPtr idleClip;       // its length sets the idle speed
    float idleSpeedScale = 1;
    engine::SpritePtr icon;     // health-bar portrait
    engine::SpritePtr iconDie;  // portrait while this side is losing
    float offsetShowCam = 1;    // world units from the sprite's centre to the focus point
    engine::Ref<engine::Transform> footTranform;  // the feet; the character's own position if none
    engine::Color colorChangeWhenMiss = engine::Color::FromBytes(85, 40, 193);
    float speedIdle = 1;  // the last idle speed (clip plays per second)
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // own, else the first child's
    engine::Color defColor = engine::Color::White();     // the sprite's colour at creation

    void Awake() override;

    void Sing(int direction);           // trigger "Sing<d>"; own colour back
    void SingLongStart(int direction);  // "SingLongStart<d>" after ResetTrigger; own colour back
    void SingLongEnd(int direction);    // "SingLongEnd<d>" after ResetTrigger
    void MissNote(int direction);       // "MissNote<d>" (no fallback); purple tint
    void Idle(int bpm);                 // restart the bob at one cycle per beat
    void Tick(int bpm) override { Idle(bpm); }
    int GetSwapDirection(int direction) const;  // by the level state's swap flag
    void ResetTrigger();                        // clears SingLongStart0-7 and SingLongEnd0-7

    engine::Vector3 GetCenterPosition() const;  // centre of the sprite's bounds, world
    engine::Vector3 GetLeftPosition() const;    // centre - offsetShowCam along x
    engine::Vector3 GetRightPosition() const;   // centre + offsetShowCam along x
    engine::Vector3 GetBottomPosition() const;  // centre - half the bounds' height
    engine::Vector3 GetFootPosition() const;    // world
    // Moves the character so its foot point lands on `foot` (world).
    void SetPosition(engine::Vector3 foot);
    int GetSortingOrder() const;
    void SetSortingOrder(int order);

    // ---- the arithmetic, for tests ----
    // Mirrored directions while swapped: 0 <-> 3, 4 <-> 7, the others unchanged.
    static int SwapDirection(int direction, bool isSwap);
    // Clip plays per second so that one idle cycle of `clipSeconds` lasts one beat times
    // `scale`; `last` when bpm is 0 or less.
    static float IdleSpeed(float clipSeconds, float scale, int bpm, float last);

private:
    // Sets prefix + swapped direction, falling back to direction mod 4 for 4-7.
    void SetDirectionTrigger(std::string_view prefix, int direction);
    bool SetTriggerIfPresent(const std::string& name);
    void SetColor(engine::Color c);
};

}  // namespace brindle
