#pragma once
// Listener lists of widgets (button clicks, value changes), in the style game code expects:
//   button->onClick.AddListener([] { ... });
//   button->onClick.RemoveAllListeners();
// Built on engine::Event: safe against listeners added or removed while it runs, and a
// listener that throws is logged while the others still run.
#include <functional>

#include "engine/core/Event.h"

namespace engine {

template <typename... Args>
class UIEvent {
public:
    EventToken AddListener(std::function<void(Args...)> fn) {
        return event_.Subscribe(std::move(fn));
    }
    void RemoveListener(EventToken token) { event_.Unsubscribe(token); }
    void RemoveAllListeners() { event_.Clear(); }
    void Invoke(Args... args) const { event_.Raise(args...); }
    size_t listenerCount() const { return event_.Count(); }

private:
    Event<Args...> event_;
};

}  // namespace engine
