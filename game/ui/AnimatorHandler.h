#pragma once
// AnimatorHandler sits beside an Animator on an interface object and lets a screen drive it
// with callbacks: play a state and hear when it ends, receive named update events from inside
// a clip (among them "NEXT"), jump to a state's last frame, set triggers, and switch the
// animator off once a one-shot state has finished, so idle objects cost nothing.
//
// Clips reach it through events on their timelines, by function name:
//   OnAnimationUpdate (string)  → the current play's update callback
//   OnAnimationEnd (int)        → the end of a play; 0 also switches a one-shot animator off
//   SetActive (string "Active:True" / "Active:False") → shows or hides the object
//   PlaySE, PlayBundledSE (string), PlayJingle (string), Destroy
// All queries and plays use layer 0.
#include <functional>
#include <map>
#include <string>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Coroutine.h"
#include "game/util/GameBehaviour.h"

namespace brindle {

class AnimatorHandler : public GameBehaviour, public engine::AnimationEventReceiver {
public:
    using UpdateCallback = std::function<void(const std::string&)>;
    using EndCallback = std::function<void()>;
    static constexpr const char* _NEXT_EVENT_NAME = "NEXT";

    AnimatorHandler();

    // The animator on the same object (looked up on first use, then kept); null when there is
    // none, in which case every operation below logs a warning and does nothing.
    engine::Animator* _Animator();

    // ---- playing ----
    void Play(const std::string& animationName, UpdateCallback updateCallback,
              EndCallback endCallback, bool forcePlayMode = false);
    void Play(const std::string& animationName) { Play(animationName, nullptr, nullptr, false); }
    template <typename B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    void Play(const std::string& animationName, B forcePlayMode) {
        Play(animationName, nullptr, nullptr, forcePlayMode);
    }
    void Play(const std::string& animationName, EndCallback endCallback,
              bool forcePlayMode = false) {
        Play(animationName, nullptr, std::move(endCallback), forcePlayMode);
    }
    // Runs nextCallback when the clip raises the update event "NEXT" (exactly, in capitals).
    void PlayWithNext(const std::string& animationName, EndCallback nextCallback,
                      EndCallback endCallback = nullptr, bool forcePlayMode = false);
    // Switches `animator` on and plays `animationName` from its start.
    static void Play(engine::Animator* animator, const std::string& animationName);
    // Stops the pending switch-off of the handler beside `animator` and sets its enabled flag.
    static void EnableAnimator(engine::Animator* animator, bool enable);
    void EnableAnimator(bool enabled);
    void StopDisableAnimatorJob();
    void SetTrigger(const std::string& name);
    void MoveToLastFrame(
        const std::string& animationName);  // only when the current state does not loop
    void _MoveToLastFrame(const std::string& animationName);
    void MoveToLastFrameOfPrevAnimation();

    // ---- queries ----
    bool HasState(const std::string& animationName);
    bool IsCurrentAnimation(const std::string& animationName);
    bool IsPlaying(const std::string& animationName);  // current and normalised time below 1
    bool IsPlayingLoop(const std::string& animationName);

    // ---- receivers for clip events ----
    void OnAnimationUpdate(const std::string& eventName);
    void OnAnimationEnd(int parameter);
    void SetActive(const engine::AnimationEvent& e);
    void PlaySE(const std::string& seName) {}
    void PlayBundledSE(const std::string& seName) {}
    void PlayJingle(const std::string& jingleName);
    void Destroy();

    // "Key:Value,Key:Value" → entries; bad pieces are logged and skipped.
    static std::map<std::string, std::string> ParseParameters(const std::string& text);

    // ---- state, readable for tests and tools ----
    const std::string& animationName() const { return _animationName; }
    bool isCallbacked() const { return _isCallbacked; }
    bool isForcePlayMode() const { return _isForcePlayMode; }
    bool hasDisableAnimatorJob() const { return static_cast<bool>(_disableAnimatorJob); }

private:
    engine::Routine DisableAnimatorRoutine(int stateHash);
    engine::Animator* Need(const char* op);

    engine::Ref<engine::Animator> _animator;
    std::string _animationName;
    UpdateCallback _updateCallback;
    EndCallback _endCallback;
    bool _isCallbacked = false;
    bool _isForcePlayMode = false;
    engine::Coroutine _disableAnimatorJob;
    bool warnedNoAnimator_ = false;
};

}  // namespace brindle
