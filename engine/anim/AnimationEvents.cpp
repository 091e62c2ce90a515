/*
 * Keeps one handler per event name and runs the matching one when an event arrives, catching what
 * it throws so that the caller can carry on with its other receivers.
 */
#include "engine/anim/AnimationEvents.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

// An empty name or an empty handler is ignored, so passing an empty handler leaves an earlier one
// in place; removal needs RemoveAnimationEvent.
void AnimationEventReceiver::AddAnimationEvent(std::string_view name, Handler handler) {
    if (name.empty() || !handler) return;
    handlers_.insert_or_assign(std::string(name), std::move(handler));
}

bool AnimationEventReceiver::RemoveAnimationEvent(std::string_view name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    handlers_.erase(it);
    return true;
}

bool AnimationEventReceiver::HandlesAnimationEvent(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& e) {
    auto it = handlers_.find(e.functionName);
    if (it == handlers_.end()) return false;
    Handler h = it->second;  // the handler may remove itself
    try {
        h(e);
    } catch (const std::exception& ex) {
        Log::Errorf("animation event '{}' threw: {}", e.functionName, ex.what());
    } catch (...) {
        Log::Errorf("animation event '{}' threw", e.functionName);
    }
    // True even after a throw: the event did find its handler.
    return true;
}

}  // namespace engine
