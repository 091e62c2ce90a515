#pragma once
// Synchronous multicast event. Subscribe returns a token for Unsubscribe. Raising works on a
// snapshot, so handlers may subscribe or unsubscribe (themselves or others) while it runs:
// a handler removed during a raise is not called afterwards; one added is called next time.
// A handler that throws is logged and the others still run: nothing crosses the boundary.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler fn) {
        if (!fn) return {};
        auto slot = std::make_shared<Slot>(Slot{++nextId_, std::move(fn), false});
        slots_.push_back(slot);
        return {slot->id};
    }
    void Unsubscribe(EventToken token) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == token.id) {
                (*it)->removed = true;
                slots_.erase(it);
                return;
            }
        }
    }
    void Clear() {
        for (auto& s : slots_) s->removed = true;
        slots_.clear();
    }
    size_t Count() const { return slots_.size(); }
    bool Empty() const { return slots_.empty(); }

    void Raise(Args... args) const {
        if (slots_.empty()) return;
        auto snapshot = slots_;
        for (auto& s : snapshot) {
            if (s->removed) continue;
            try {
                s->fn(args...);
            } catch (const std::exception& e) {
                Log::Errorf("event handler threw: {}", e.what());
            } catch (...) {
                Log::Error("event handler threw an unknown exception");
            }
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Slot {
        uint64_t id;
        Handler fn;
        bool removed;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    uint64_t nextId_ = 0;
};

}  // namespace engine
