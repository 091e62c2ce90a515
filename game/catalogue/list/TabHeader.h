#pragma once
// TabHeader: a two-state marker — a tab header of the song list screen, the favourite heart of
// a song cell. Active shows objActive and hides objInActive, inactive the other way round; its
// label, when it has one, is drawn in the game's main colour while active and white otherwise.
// On its first frame it applies its initial `active` value.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace brindle {

class TabHeader : public engine::Component {
public:
    bool active = false;  // the initial state, then the current one
    engine::Ref<engine::GameObject> objActive;
    engine::Ref<engine::GameObject> objInActive;
    engine::Ref<engine::Text> text;  // optional

    void Start() override { setActive(active); }
    void CheckWiring(engine::Wiring& w) const override;

    void setActive(bool isActive);
};

}  // namespace brindle
