#pragma once
// Running an action after a delay in game seconds (the wait follows the time scale).
//
//   StartCoroutine(DelayedCall::playFunctionAfterTime(0.1f, [] { ... }));   // ends with us
//   DelayedCallRunner::Instance()->PlayAfterTime(1.0f, [] { ... });        // survives scenes
//
// A delay of 0 (or less) runs the action on the next frame's routine pass, never at once.
#include <functional>

#include "engine/core/Coroutine.h"
#include "game/util/SingletonBehaviour.h"

namespace brindle {

class DelayedCall {
public:
    // Waits `time` seconds of game time, then runs `func` when it is set. Start it on one of
    // the caller's components: the action never runs if that component goes first.
    static engine::Routine playFunctionAfterTime(float time, std::function<void()> func);
};

// The shared scheduler object: one per game, kept across scene loads.
class DelayedCallRunner : public SingletonBehaviour<DelayedCallRunner> {
public:
    // Runs `func` `timeDelay` seconds (game time) from now on the shared object.
    void PlayAfterTime(float timeDelay, std::function<void()> func);
    // The routine PlayAfterTime starts.
    engine::Routine playFunctionAfterTime(float time, std::function<void()> func);
};

}  // namespace brindle
