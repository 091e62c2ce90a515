#pragma once
// FSMMSampleController: shows how a controller wires a CustomFSMManager. On its first frame it
// adds the machine to its own object, initialises it for ControllerState stepped by hand, and
// enters Start. Only Start has handlers (doing nothing; its update keeps the state's time).
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/CustomFSMManager.h"

namespace brindle {

class FSMMSampleController : public engine::Component, public FSMHandlerOwner {
public:
    enum class ControllerState { Start = 0, Playing = 1, Pause = 2, Result = 3 };

    CustomFSMManager* stateManager = nullptr;

    FSMMSampleController();
    void Start() override;

    void StateMachineEnter_Start(ControllerState previous, const FSMOptions& options) {}
    void StateMachineExit_Start(ControllerState next, const FSMOptions& options) {}
    bool StateMachineUpdate_Start(float deltaTime) { return true; }
};

template <>
struct FSMEnumTraits<FSMMSampleController::ControllerState> {
    static std::vector<FSMStateMember> Members() {
        return {{0, "Start"}, {1, "Playing"}, {2, "Pause"}, {3, "Result"}};
    }
};

}  // namespace brindle
