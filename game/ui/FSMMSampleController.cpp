/*
 * Registers the handlers of the Start state in the constructor, so that they are in place when
 * Start() adds the machine and Initialize binds them by name.
 */
#include "game/ui/FSMMSampleController.h"

#include "engine/core/GameObject.h"

namespace brindle {

FSMMSampleController::FSMMSampleController() {
    AddStateHandler<ControllerState>(
        "StateMachineEnter_Start",
        [this](ControllerState s, const FSMOptions& o) { StateMachineEnter_Start(s, o); });
    AddStateHandler<ControllerState>(
        "StateMachineExit_Start",
        [this](ControllerState s, const FSMOptions& o) { StateMachineExit_Start(s, o); });
    AddStateUpdate("StateMachineUpdate_Start",
                   [this](float dt) { return StateMachineUpdate_Start(dt); });
}

void FSMMSampleController::Start() {
    stateManager = gameObject()->AddComponent<CustomFSMManager>();
    stateManager->Initialize<ControllerState, FSMMSampleController>(false);
    // The machine begins at 0, so this runs StateMachineExit_Start and then
    // StateMachineEnter_Start.
    stateManager->StateMachineChange(ControllerState::Start);
}

}  // namespace brindle
