#pragma once
// Sounds of interface objects, played through the audio manager; both stay silent while there
// is no manager.
//   PlayOnEnable      plays its object's particle effect and `soundFx` each time it is shown
//   ButtonController  plays "clickText" on every click of the button on its object
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace brindle {

// The one way interface pieces make a sound. The audio manager sets `playEffect` when it
// registers (it sits above these widgets); until then, and in tools and tests without one,
// PlayEffect is silent.
class UISounds {
public:
    static inline std::function<void(const std::string&)> playEffect;
    static void PlayEffect(const std::string& name) {
        if (playEffect && !name.empty()) playEffect(name);
    }
};

class PlayOnEnable : public engine::Component {
public:
    std::string soundFx;  // an effect name ("" plays nothing)
    void OnEnable() override;
};

class ButtonController : public engine::Component {
public:
    static constexpr const char* CLICK_SOUND = "clickText";
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> button_;
    engine::EventToken token_;
};

}  // namespace brindle
