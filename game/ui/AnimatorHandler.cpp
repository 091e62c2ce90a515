/*
 * Plays states on a neighbouring animator and turns the events in its clips into callbacks. Play
 * stores the callbacks and starts the state; the clip's timeline then calls OnAnimationUpdate and
 * OnAnimationEnd, which run them. An end event with parameter 0 also starts a coroutine that
 * switches the animator off once the state has run out. Operations that start or enable something
 * therefore switch the animator on first, and a new play stops that coroutine. Once a play was
 * started in forced mode, later calls to the member Play are ignored.
 */
#include "game/ui/AnimatorHandler.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace brindle {
namespace {

// Text of nothing but white space gives "", as there is no first character to cut from.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        auto p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Callbacks come from other code and run inside the animator's event call, so whatever they throw
// is logged and stopped here.
template <typename F>
void Safely(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::Errorf("AnimatorHandler: {} threw: {}", what, e.what());
    } catch (...) {
        engine::Log::Errorf("AnimatorHandler: {} threw", what);
    }
}

}  // namespace

AnimatorHandler::AnimatorHandler() {
    using engine::AnimationEvent;
    // The strings are the function names that clips use on their timelines; changing one here cuts
    // off the clips that call it.
    AddAnimationEvent("OnAnimationUpdate",
                      [this](const AnimationEvent& e) { OnAnimationUpdate(e.stringParameter); });
    AddAnimationEvent("OnAnimationEnd",
                      [this](const AnimationEvent& e) { OnAnimationEnd(e.intParameter); });
    AddAnimationEvent("SetActive", [this](const AnimationEvent& e) { SetActive(e); });
    AddAnimationEvent("PlaySE", [this](const AnimationEvent& e) { PlaySE(e.stringParameter); });
    AddAnimationEvent("PlayBundledSE",
                      [this](const AnimationEvent& e) { PlayBundledSE(e.stringParameter); });
    AddAnimationEvent("PlayJingle",
                      [this](const AnimationEvent& e) { PlayJingle(e.stringParameter); });
    AddAnimationEvent("Destroy", [this](const AnimationEvent&) { Destroy(); });
}

// The lookup is repeated on each call until an animator is found.
engine::Animator* AnimatorHandler::_Animator() {
    if (!_animator && gameObject()) _animator = GetComponent<engine::Animator>();
    return _animator.get();
}

// The warning flag is shared by all operations, so only the first one that finds no animator is
// named in the log.
engine::Animator* AnimatorHandler::Need(const char* op) {
    auto* a = _Animator();
    if (!a && !warnedNoAnimator_) {
        warnedNoAnimator_ = true;
        engine::Log::Warningf("AnimatorHandler.{}: no animator on '{}'", op,
                              gameObject() ? gameObject()->name() : "");
    }
    return a;
}

// ---- playing ----

void AnimatorHandler::Play(const std::string& name, UpdateCallback updateCallback,
                           EndCallback endCallback, bool forcePlayMode) {
    const std::string objectName = gameObject() ? gameObject()->name() : "";
    // An ignored call drops its callbacks too: its end callback will not run, so a caller must not
    // wait for it.
    if (_isForcePlayMode) {
        engine::Log::Info("_isForcePlayMode is true animationName = " + name + " @ " + objectName +
                          " Play calls are ignored.");
        return;
    }
    _isForcePlayMode = forcePlayMode;  // never cleared again: the handler stays forced
    // The earlier end callback is only reported here; the assignment below replaces it without
    // running it.
    if (_endCallback && !_isCallbacked)
        engine::Log::Warning("previous callback is not called yet. @ " + objectName);
    _animationName = name;
    _updateCallback = std::move(updateCallback);
    _endCallback = std::move(endCallback);
    // Reset for the new play; left true, OnAnimationEnd would skip the new end callback.
    _isCallbacked = false;
    StopDisableAnimatorJob();
    if (auto* a = Need("Play")) {
        a->SetEnabled(true);
        a->Play(name, 0, 0);
    }
}

// Wraps nextCallback in an update callback that ignores other event names. A clip that raises
// "NEXT" twice runs it twice.
void AnimatorHandler::PlayWithNext(const std::string& name, EndCallback nextCallback,
                                   EndCallback endCallback, bool forcePlayMode) {
    UpdateCallback onUpdate = [next = std::move(nextCallback)](const std::string& eventName) {
        if (next && eventName == _NEXT_EVENT_NAME) next();
    };
    Play(name, std::move(onUpdate), std::move(endCallback), forcePlayMode);
}

// Goes straight to the animator: a handler beside it keeps its stored name and callbacks, and its
// forced mode is not consulted.
void AnimatorHandler::Play(engine::Animator* animator, const std::string& name) {
    if (!animator) return;
    EnableAnimator(animator, true);
    animator->Play(name, 0, 0);
}

void AnimatorHandler::EnableAnimator(engine::Animator* animator, bool enable) {
    if (!animator) return;
    if (auto* handler = animator->GetComponent<AnimatorHandler>())
        handler->StopDisableAnimatorJob();
    animator->SetEnabled(enable);
}

void AnimatorHandler::EnableAnimator(bool enabled) {
    StopDisableAnimatorJob();
    if (auto* a = Need("EnableAnimator")) a->SetEnabled(enabled);
}

void AnimatorHandler::StopDisableAnimatorJob() {
    if (_disableAnimatorJob) StopCoroutine(_disableAnimatorJob);
    // The handle is emptied as well, so hasDisableAnimatorJob() does not go on reporting a stopped
    // job.
    _disableAnimatorJob = engine::Coroutine();
}

void AnimatorHandler::SetTrigger(const std::string& name) {
    if (auto* a = Need("SetTrigger")) {
        // A finished one-shot may have left the animator off, so it is switched on before the
        // trigger is set.
        a->SetEnabled(true);
        a->SetTrigger(name);
    }
}

void AnimatorHandler::MoveToLastFrame(const std::string& name) {
    auto* a = Need("MoveToLastFrame");
    // The loop test looks at the state on layer 0 at this moment, not at the state called `name`.
    if (a && !a->GetCurrentAnimatorStateInfo(0).loop) _MoveToLastFrame(name);
}

void AnimatorHandler::_MoveToLastFrame(const std::string& name) {
    if (auto* a = Need("MoveToLastFrame")) {
        a->SetEnabled(true);
        // The last argument is the normalised start time: 1 is the end of the state, where Play
        // passes 0 for its start.
        a->Play(name, 0, 1);
    }
}

void AnimatorHandler::MoveToLastFrameOfPrevAnimation() {
    // The name is that of the last accepted Play; before the first one it is empty and nothing
    // happens.
    if (!_animationName.empty()) _MoveToLastFrame(_animationName);
}

// ---- queries ----

bool AnimatorHandler::HasState(const std::string& name) {
    auto* a = Need("HasState");
    return a && a->HasState(0, engine::Animator::StringToHash(name));
}

bool AnimatorHandler::IsCurrentAnimation(const std::string& name) {
    auto* a = Need("IsCurrentAnimation");
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
}

bool AnimatorHandler::IsPlaying(const std::string& name) {
    auto* a = Need("IsPlaying");
    if (!a) return false;
    auto info = a->GetCurrentAnimatorStateInfo(0);
    // A time of exactly 1 already counts as finished, the same limit DisableAnimatorRoutine uses.
    return info.IsName(name) && info.normalizedTime < 1;
}

bool AnimatorHandler::IsPlayingLoop(const std::string& name) {
    auto* a = Need("IsPlayingLoop");
    if (!a) return false;
    auto info = a->GetCurrentAnimatorStateInfo(0);
    return info.IsName(name) && info.loop;
}

// ---- clip events ----

void AnimatorHandler::OnAnimationUpdate(const std::string& eventName) {
    if (!_updateCallback) return;
    auto cb = _updateCallback;  // the callback may start a new play
    Safely("update callback", [&] { cb(eventName); });
}

void AnimatorHandler::OnAnimationEnd(int parameter) {
    // Another parameter leaves the animator on but still runs the end callback below. During a
    // transition no switch-off is started either.
    if (parameter == 0) {
        auto* a = Need("OnAnimationEnd");
        if (a && !a->IsInTransition(0)) {
            auto info = a->GetCurrentAnimatorStateInfo(0);
            if (!info.loop) {
                StopDisableAnimatorJob();
                // The hash of the ending state goes along, so the routine can tell when another
                // state has taken over.
                _disableAnimatorJob = StartCoroutine(DisableAnimatorRoutine(info.fullPathHash));
            }
        }
    }
    if (_endCallback && !_isCallbacked) {
        // Set before the call, because the callback may start a new play, which resets the flag;
        // setting it afterwards would mark the new play's callback as already run.
        _isCallbacked = true;
        auto cb = _endCallback;  // kept in place: later end events find it already run
        Safely("end callback", [&] { cb(); });
    }
}

// The end event may sit before the state's last frame, so this checks once per frame until the
// normalised time reaches 1.
engine::Routine AnimatorHandler::DisableAnimatorRoutine(int stateHash) {
    while (true) {
        // Fetched again on every pass, since the animator may have gone while the routine was
        // waiting.
        auto* a = _Animator();
        if (!a) co_return;
        auto info = a->GetCurrentAnimatorStateInfo(0);
        if (info.fullPathHash != stateHash || info.loop) co_return;  // moved on: leave it on
        if (info.normalizedTime >= 1) {
            // After this wait the state is not checked again, so whoever starts a new play must
            // stop the job first, as Play and EnableAnimator do.
            co_await engine::WaitForEndOfFrame();
            if (auto* still = _Animator()) still->SetEnabled(false);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Splits at commas, then at colons, and trims both halves. "A:1,B,C:2:3" yields only A, as the
// other pieces do not have exactly two parts. For a repeated key the last value wins; an empty
// text logs one warning and gives no entries.
std::map<std::string, std::string> AnimatorHandler::ParseParameters(const std::string& text) {
    std::map<std::string, std::string> out;
    for (const auto& piece : Split(text, ',')) {
        auto parts = Split(piece, ':');
        if (parts.size() != 2) {
            engine::Log::Warning("Invalid format error: " + piece +
                                 ". Correct format is 'Key:Value,Key:Value,...'");
            continue;
        }
        out[Trim(parts[0])] = Trim(parts[1]);
    }
    return out;
}

void AnimatorHandler::SetActive(const engine::AnimationEvent& e) {
    auto entries = ParseParameters(e.stringParameter);
    auto it = entries.find("Active");
    if (it == entries.end()) {
        engine::Log::Warning("Key:Active is not found");
        return;
    }
    // The comparison is exact after trimming: " True" passes, "true" does not.
    if (it->second != "True" && it->second != "False") {
        engine::Log::Error("SetActive string parameter must be Active:True or Active:False");
        return;
    }
    if (auto* go = CachedObject()) go->SetActive(it->second == "True");
}

void AnimatorHandler::PlayJingle(const std::string& jingleName) {
    engine::Log::Info("[PlayJingle] jingleName = " + jingleName);
}

void AnimatorHandler::Destroy() {
    // The engine:: prefix is needed: inside the class a plain Destroy names this method.
    if (auto* go = CachedObject()) engine::Destroy(go);
}

}  // namespace brindle
