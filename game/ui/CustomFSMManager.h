#pragma once
// CustomFSMManager: a small finite state machine that a controller adds to its own object.
// The states are the members of an enumeration; per state the controller offers an enter, an
// exit and an update operation under the names "StateMachineEnter_" + member, "StateMachineExit_"
// + member and "StateMachineUpdate_" + member. Names the controller does not offer become
// no-ops (an update that returns false).
//
// C++ has no run-time lookup of methods by name, so owners list theirs: an owner derives from
// FSMHandlerOwner and registers its operations by name (in its constructor, so that a base
// class registers before a derived one, which may then replace a base operation of the same
// name). Operations without parameters registered through the owner's NamedCalls are found
// too, but do not fit a handler shape: they are reported and skipped. The enumeration
// describes its members once with FSMEnumTraits:
//
//   enum class ControllerState { Start = 0, Playing = 1 };
//   template <> struct brindle::FSMEnumTraits<ControllerState> {
//       static std::vector<FSMStateMember> Members() { return {{0, "Start"}, {1, "Playing"}}; }
//   };
//   struct Controller : engine::Component, FSMHandlerOwner {
//       Controller() { AddStateUpdate("StateMachineUpdate_Start", [](float dt) { return true; }); }
//   };
//   fsm->Initialize<ControllerState, Controller>(/*autoUpdate=*/false);
//   fsm->StateMachineChange(ControllerState::Playing);
//
// A state value that is not a member of the enumeration has no handlers: entering, leaving or
// updating it is logged as an error and changes nothing.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/services/NamedCalls.h"
#include "game/util/TypeName.h"

namespace brindle {

// Options handed through to enter and exit handlers unchanged; may be null.
using FSMOptions = std::shared_ptr<std::map<std::string, std::any>>;

struct FSMStateMember {
    int value = 0;
    std::string name;
};

// Specialise for every enumeration a state machine runs on:
//   static std::vector<FSMStateMember> Members();
template <typename E>
struct FSMEnumTraits;

// What an owner offers the state machine, by name.
class FSMHandlerOwner {
public:
    using EnterExitHandler = std::function<void(int state, const FSMOptions& options)>;
    using UpdateHandler = std::function<bool(float deltaTime)>;
    virtual ~FSMHandlerOwner() = default;

    // Enter and exit operations take a state value and the options; update operations take
    // the step in seconds and return true to keep the state's time where it is.
    void AddStateHandler(std::string_view name, EnterExitHandler handler);
    void AddStateUpdate(std::string_view name, UpdateHandler handler);
    template <typename E>
    void AddStateHandler(std::string_view name, std::function<void(E, const FSMOptions&)> fn) {
        AddStateHandler(
            name, [fn = std::move(fn)](int v, const FSMOptions& o) { fn(static_cast<E>(v), o); });
    }
    // Plain operations of the owner (no parameters, no result).
    engine::NamedCalls& namedCalls() { return namedCalls_; }

    // ---- the state machine's side ----
    enum class Kind { None, EnterExit, Update, Plain };
    Kind KindOf(std::string_view name) const;
    const EnterExitHandler* FindEnterExit(std::string_view name) const;
    const UpdateHandler* FindUpdate(std::string_view name) const;

private:
    std::map<std::string, EnterExitHandler, std::less<>> enterExit_;
    std::map<std::string, UpdateHandler, std::less<>> update_;
    engine::NamedCalls namedCalls_;
};

class CustomFSMManager : public engine::Component {
public:
    using Options = FSMOptions;

    // ---- the fields ----
    std::string fsmName;         // owner's simple name + "FSM"
    int state = 0;               // the current state's value
    float currentStateTime = 0;  // seconds in the current state (see the update step)
    bool autoUpdate = true;      // the machine steps itself every frame
    bool stopUpdate = false;     // suspends the self-update
    std::string enumTypeName;    // full name of the state enumeration
    std::string componentName;   // full name of the owner class
    int _state = 0;              // the current state (as its value)
    std::map<int, FSMHandlerOwner::EnterExitHandler> enterLookup;
    std::map<int, FSMHandlerOwner::EnterExitHandler> exitLookup;
    std::map<int, FSMHandlerOwner::UpdateHandler> updateLookup;

    // Sets up for the enumeration E and the owner class Owner (a component on this object that
    // derives from FSMHandlerOwner) and binds the handlers.
    template <typename E, typename Owner>
    void Initialize(bool autoUpdateOn = true) {
        RegisterEnum(TypeFullName<E>(), FSMEnumTraits<E>::Members());
        InitializeNamed(TypeFullName<E>(), TypeFullName<Owner>(), TypeShortName<Owner>(),
                        autoUpdateOn);
    }
    // The same by names (the enumeration registered before with RegisterEnum).
    void InitializeNamed(const std::string& enumFullName, const std::string& ownerFullName,
                         const std::string& ownerShortName, bool autoUpdateOn = true);

    template <typename E>
    void StateMachineChange(E s, const Options& options = nullptr) {
        StateMachineChangeValue(static_cast<int>(s), options);
    }
    template <typename E>
    void StateMachineEnter(E s, const Options& options = nullptr) {
        StateMachineEnterValue(static_cast<int>(s), options);
    }
    template <typename E>
    void StateMachineExit(E s, const Options& options = nullptr) {
        StateMachineExitValue(static_cast<int>(s), options);
    }
    // Leave the current state, then enter `value` (also when it is the current one).
    void StateMachineChangeValue(int value, const Options& options = nullptr);
    // Enter without running an exit handler; the enter handler gets the previous state.
    void StateMachineEnterValue(int value, const Options& options = nullptr);
    // Run the current state's exit handler with the next state `value`.
    void StateMachineExitValue(int value, const Options& options = nullptr);
    // Steps the machine by hand; does nothing when autoUpdate is set.
    void StateMachineUpdate(float deltaTime);
    void SetStopUpdate(bool stop) { stopUpdate = stop; }

    // Rebinds every handler from the owner.
    void CreateAllDelegates();
    // The owner's operation `methodName` in the shape of Kind, or none (an incompatible one
    // is logged). GetMethodRecursive tells what the owner has under that name.
    FSMHandlerOwner::EnterExitHandler CreateEnterExitDelegate(FSMHandlerOwner* o,
                                                              const std::string& methodName);
    FSMHandlerOwner::UpdateHandler CreateUpdateDelegate(FSMHandlerOwner* o,
                                                        const std::string& methodName);
    static FSMHandlerOwner::Kind GetMethodRecursive(const FSMHandlerOwner* o,
                                                    std::string_view methodName);

    bool initialized() const { return initialized_; }
    bool IsMember(int value) const;

    // Enumerations known by full name (Initialize registers its own).
    static void RegisterEnum(const std::string& fullName, std::vector<FSMStateMember> members);
    static const std::vector<FSMStateMember>* FindEnum(const std::string& fullName);

    void Update() override;

private:
    void UpdateStep(float deltaTime);
    FSMHandlerOwner* FindOwner() const;
    bool initialized_ = false;
};

}  // namespace brindle
