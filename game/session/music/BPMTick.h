#pragma once
// BPMTick: a self-timed beat for scenes with no song playing (menus). It counts scaled frame
// time from its first frame and raises onBPMTick once per beat of `bpm`, at most once a
// frame; the first beat comes on the first frame.
//
// The objects of listTick each carry one UITick component; on the first frame those before the
// first empty entry are subscribed. A bpm of 0 or less raises no beat.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace brindle {

class BPMTick : public engine::Component {
public:
    int bpm = 0;                                            // beats per minute
    std::vector<engine::Ref<engine::GameObject>> listTick;  // tick targets, set with the scene
    int beatIndex = 0;                                      // the next beat to raise
    float time = 0;                // seconds since the first frame (scaled)
    engine::Event<int> onBPMTick;  // raised with bpm once per beat

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Subscription {
        engine::Ref<engine::GameObject> target;
        engine::EventToken token;
    };
    std::vector<Subscription> subscriptions_;
};

}  // namespace brindle
