/*
 * Waits in a coroutine and then calls the action; the runner starts that same coroutine on itself,
 * so its own lifetime, not the caller's, decides whether the action runs.
 */
#include "game/util/DelayedCall.h"

#include <utility>

namespace brindle {

engine::Routine DelayedCall::playFunctionAfterTime(float time, std::function<void()> func) {
    co_await engine::WaitForSeconds(time);
    if (func) func();
}

void DelayedCallRunner::PlayAfterTime(float timeDelay, std::function<void()> func) {
    StartCoroutine(playFunctionAfterTime(timeDelay, std::move(func)));
}

engine::Routine DelayedCallRunner::playFunctionAfterTime(float time, std::function<void()> func) {
    return DelayedCall::playFunctionAfterTime(time, std::move(func));
}

}  // namespace brindle
