#include "game/session/music/BPMTick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/util/UITick.h"

namespace brindle {
namespace {

// The component of `go` that implements UITick, as a handle that reads empty once it is gone.
engine::Ref<engine::Component> TickTargetOf(engine::GameObject* go) {
    for (auto& c : go->Components())
        if (dynamic_cast<UITick*>(c.get()) && !c->destroyed()) return c.get();
    return nullptr;
}

}  // namespace

void BPMTick::Start() {
    for (auto& entry : listTick) {
        engine::GameObject* go = entry.get();
        if (!go) break;  // the list ends at its first empty entry
        engine::Ref<engine::Component> target = TickTargetOf(go);
        if (!target) {
            engine::Log::Warning("BPMTick: " + go->name() + " has no tick target");
            continue;
        }
        auto token = onBPMTick.Subscribe([target](int beatBpm) {
            if (auto* c = target.get()) dynamic_cast<UITick*>(c)->Tick(beatBpm);
        });
        subscriptions_.push_back({entry, token});
    }
}

void BPMTick::Update() {
    time += engine::Time::deltaTime();
    if (bpm <= 0) return;  // no tempo, no beat (and no division by zero)
    const float period = 60.0f / static_cast<float>(bpm);  // seconds per beat
    if (time > period * static_cast<float>(beatIndex)) {
        beatIndex = engine::Mathf::ClampToInt(std::trunc(static_cast<double>(time) / period) + 1.0);
        onBPMTick.Raise(bpm);
    }
}

void BPMTick::OnDestroy() {
    for (auto& s : subscriptions_) onBPMTick.Unsubscribe(s.token);
    subscriptions_.clear();
}

}  // namespace brindle
