/*
 * Turns note and beat events into animator triggers and a sprite tint, and tells where the singer
 * stands. Awake finds the animator and renderer and records the sprite's colour, which Sing,
 * SingLongStart and Idle put back after a miss; SingLongEnd leaves the tint as it is. Directions
 * go through the swap before a trigger name is built. Centre-based positions come from the
 * renderer's bounds, or from the transform without a renderer.
 */
#include "game/session/stage/Character.h"

#include <string>

#include "game/progress/LevelController.h"

namespace brindle {

void Character::Awake() {
    if (!animator) {
        animator = GetComponent<engine::Animator>();
        if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
    }
    if (!spriteRenderer) {
        spriteRenderer = GetComponent<engine::SpriteRenderer>();
        if (!spriteRenderer) spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    }
    // Read before any miss can tint the sprite; a later read could record the miss colour as the
    // singer's own.
    if (auto* sr = spriteRenderer.get()) defColor = sr->color;
}

int Character::SwapDirection(int direction, bool isSwap) {
    if (!isSwap) return direction;
    switch (direction) {
        case 0:
            return 3;
        case 3:
            return 0;
        case 4:
            return 7;
        case 7:
            return 4;
        default:
            return direction;
    }
}

float Character::IdleSpeed(float clipSeconds, float scale, int bpm, float last) {
    if (bpm <= 0) return last;  // no tempo: a beat period would be infinite
    const float beatSeconds = 60.0f / static_cast<float>(bpm);
    // At 120 bpm a beat is 0.5 s, so a 1 s clip at scale 1 gives speed 2.
    return clipSeconds * scale / beatSeconds;
}

int Character::GetSwapDirection(int direction) const {
    const LevelController* level = LevelController::ins();
    return SwapDirection(direction, level && level->isSwapCharacter);
}

bool Character::SetTriggerIfPresent(const std::string& name) {
    engine::Animator* a = animator.get();
    // False is what sends SetDirectionTrigger to its fallback name.
    if (!a || !a->HasParameter(name)) return false;
    a->SetTrigger(name);
    return true;
}

void Character::SetDirectionTrigger(std::string_view prefix, int direction) {
    const std::string p(prefix);
    if (SetTriggerIfPresent(p + std::to_string(GetSwapDirection(direction)))) return;
    // The modulo comes before the swap: while swapped, direction 4 tries 7 first, then 4 % 4 = 0
    // becomes 3.
    if (direction >= 4) SetTriggerIfPresent(p + std::to_string(GetSwapDirection(direction % 4)));
}

void Character::SetColor(engine::Color c) {
    if (auto* sr = spriteRenderer.get()) sr->color = c;
}

void Character::Sing(int direction) {
    SetDirectionTrigger("Sing", direction);
    SetColor(defColor);
}

void Character::SingLongStart(int direction) {
    // Must come before the new trigger is set, or it would clear that one too.
    ResetTrigger();
    SetDirectionTrigger("SingLongStart", direction);
    SetColor(defColor);
}

void Character::SingLongEnd(int direction) {
    ResetTrigger();
    SetDirectionTrigger("SingLongEnd", direction);
}

void Character::MissNote(int direction) {
    SetTriggerIfPresent("MissNote" + std::to_string(GetSwapDirection(direction)));
    // Applied even when the trigger is missing, so a miss still shows on a singer without that
    // animation.
    SetColor(colorChangeWhenMiss);
}

void Character::Idle(int bpm) {
    SetTriggerIfPresent("Idle");
    const float clipSeconds = idleClip ? idleClip->length : 0.0f;
    speedIdle = IdleSpeed(clipSeconds, idleSpeedScale, bpm, speedIdle);
    if (engine::Animator* a = animator.get(); a && a->HasParameter("IdleSpeed"))
        a->SetFloat("IdleSpeed", speedIdle);
    SetColor(defColor);
}

void Character::ResetTrigger() {
    engine::Animator* a = animator.get();
    if (!a) return;
    // Goes through the whole range because the trigger set earlier may carry a swapped or fallback
    // number.
    for (int d = 0; d <= MAX_DIRECTION; ++d) {
        for (const char* prefix : {"SingLongStart", "SingLongEnd"}) {
            const std::string name = prefix + std::to_string(d);
            if (a->HasParameter(name)) a->ResetTrigger(name);
        }
    }
}

engine::Vector3 Character::GetCenterPosition() const {
    if (const auto* sr = spriteRenderer.get()) return sr->bounds().center;
    return transform()->Position();
}

engine::Vector3 Character::GetLeftPosition() const {
    return GetCenterPosition() - engine::Vector3(offsetShowCam, 0, 0);
}

engine::Vector3 Character::GetRightPosition() const {
    return GetCenterPosition() + engine::Vector3(offsetShowCam, 0, 0);
}

engine::Vector3 Character::GetBottomPosition() const {
    float halfHeight = 0;
    if (const auto* sr = spriteRenderer.get()) halfHeight = sr->bounds().size.y * 0.5f;
    return GetCenterPosition() - engine::Vector3(0, halfHeight, 0);
}

engine::Vector3 Character::GetFootPosition() const {
    if (const auto* foot = footTranform.get()) return foot->Position();
    return transform()->Position();
}

void Character::SetPosition(engine::Vector3 foot) {
    // Moves by the foot's distance to the target, since the foot may lie away from the transform's
    // origin: a foot at y -2 sent to y 0 moves the character by +2.
    transform()->Translate(foot - GetFootPosition());
}

int Character::GetSortingOrder() const {
    const auto* sr = spriteRenderer.get();
    return sr ? sr->sortingOrder : 0;
}

void Character::SetSortingOrder(int order) {
    if (auto* sr = spriteRenderer.get()) sr->sortingOrder = order;
}

}  // namespace brindle
