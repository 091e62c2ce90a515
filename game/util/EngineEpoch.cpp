#include "game/util/EngineEpoch.h"

#include <mutex>

#include "engine/core/Engine.h"

namespace brindle {
namespace {

// Kept by the engine among its systems, so its token is released when the engine shuts down.
class EpochMarker : public engine::EngineSystem {
public:
    std::shared_ptr<void> token = std::make_shared<int>(0);
};

std::mutex& EpochMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::shared_ptr<void> CurrentEngineEpoch() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    std::lock_guard lock(EpochMutex());
    auto* marker = e->FindSystem<EpochMarker>();
    if (!marker) {
        auto fresh = std::make_shared<EpochMarker>();
        marker = fresh.get();
        e->AddSystem(std::move(fresh));
    }
    return marker->token;
}

bool RenewEngineEpoch(std::weak_ptr<void>& remembered) {
    auto current = CurrentEngineEpoch();
    auto old = remembered.lock();
    if (old && old == current) return false;
    remembered = current;
    return true;
}

}  // namespace brindle
