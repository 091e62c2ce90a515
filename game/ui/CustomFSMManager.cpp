/*
 * Runs a state machine whose states are plain ints and whose handlers are found by name.
 * Initialising records the enumeration and owner names, then CreateAllDelegates turns them into
 * three lookups from state value to callable. Changing state runs the exit handler of the current
 * state and then the enter handler of the new one; a step runs the update handler and advances the
 * state's time. Binding gives each member an entry in all three lookups, so a missing entry means
 * that the value is no member or nothing is bound yet.
 */
#include "game/ui/CustomFSMManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace brindle {
namespace {

// One table shared by all machines. As a function-local static it is built on first use, so
// registering during static initialisation works too.
std::map<std::string, std::vector<FSMStateMember>>& Enums() {
    static std::map<std::string, std::vector<FSMStateMember>> enums;
    return enums;
}

// Runs f and logs what it throws, so a failing handler does not break off a state change or a
// frame. After a throw the result is a default value: for an update that is false, so the step
// still counts towards the state's time.
template <typename F>
auto Guarded(const char* what, const std::string& name, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        engine::Log::Errorf("CustomFSMManager: {} threw: {}", name, e.what());
    } catch (...) {
        engine::Log::Errorf("CustomFSMManager: {} threw", name);
    }
    using R = decltype(f());
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace

// ---- owner side ----

void FSMHandlerOwner::AddStateHandler(std::string_view name, EnterExitHandler handler) {
    // An empty handler is ignored and leaves an earlier registration of the name in place.
    if (!handler) return;
    // A name lives in only one of the two tables, so the last registration decides its shape.
    update_.erase(std::string(name));
    enterExit_.insert_or_assign(std::string(name), std::move(handler));
}

void FSMHandlerOwner::AddStateUpdate(std::string_view name, UpdateHandler handler) {
    if (!handler) return;
    // Needed because KindOf looks in enterExit_ first: an entry left there would hide the new
    // update handler.
    enterExit_.erase(std::string(name));
    update_.insert_or_assign(std::string(name), std::move(handler));
}

FSMHandlerOwner::Kind FSMHandlerOwner::KindOf(std::string_view name) const {
    if (enterExit_.find(name) != enterExit_.end()) return Kind::EnterExit;
    if (update_.find(name) != update_.end()) return Kind::Update;
    if (namedCalls_.Has(name)) return Kind::Plain;
    return Kind::None;
}

// Points into the table, so the result holds only until the name is registered again in another
// shape or the owner dies. The delegate makers copy the handler at once.
const FSMHandlerOwner::EnterExitHandler* FSMHandlerOwner::FindEnterExit(std::string_view n) const {
    auto it = enterExit_.find(n);
    return it == enterExit_.end() ? nullptr : &it->second;
}

const FSMHandlerOwner::UpdateHandler* FSMHandlerOwner::FindUpdate(std::string_view n) const {
    auto it = update_.find(n);
    return it == update_.end() ? nullptr : &it->second;
}

// ---- enumerations ----

void CustomFSMManager::RegisterEnum(const std::string& fullName, std::vector<FSMStateMember> m) {
    // Puts the lowest value first, which InitializeNamed takes for _state: {2, "B"}, {0, "A"}
    // becomes A, B. Members with equal values keep their order, and the later one then wins in the
    // lookups.
    std::stable_sort(m.begin(), m.end(), [](const FSMStateMember& a, const FSMStateMember& b) {
        return a.value < b.value;
    });
    Enums()[fullName] = std::move(m);
}

const std::vector<FSMStateMember>* CustomFSMManager::FindEnum(const std::string& fullName) {
    auto it = Enums().find(fullName);
    return it == Enums().end() ? nullptr : &it->second;
}

bool CustomFSMManager::IsMember(int value) const {
    if (const auto* m = FindEnum(enumTypeName))
        for (const auto& member : *m)
            if (member.value == value) return true;
    return false;
}

// ---- set-up ----

void CustomFSMManager::InitializeNamed(const std::string& enumFullName,
                                       const std::string& ownerFullName,
                                       const std::string& ownerShortName, bool autoUpdateOn) {
    fsmName = ownerShortName + "FSM";
    componentName = ownerFullName;
    enumTypeName = enumFullName;
    autoUpdate = autoUpdateOn;
    const auto* members = FindEnum(enumTypeName);
    _state = members && !members->empty() ? members->front().value : 0;
    state = 0;
    initialized_ = true;
    CreateAllDelegates();
}

// Returns the first live component whose class is exactly componentName; an instance of a class
// derived from it does not match. The dynamic_cast crosses from the component to its handler
// table, and typeid on the reference yields the run-time class.
FSMHandlerOwner* CustomFSMManager::FindOwner() const {
    if (!gameObject()) return nullptr;
    for (const auto& c : gameObject()->Components()) {
        if (c->destroyed()) continue;
        const engine::Component& component = *c;
        auto* owner = dynamic_cast<FSMHandlerOwner*>(c.get());
        if (owner && TypeFullName(typeid(component)) == componentName) return owner;
    }
    return nullptr;
}

FSMHandlerOwner::Kind CustomFSMManager::GetMethodRecursive(const FSMHandlerOwner* o,
                                                           std::string_view methodName) {
    // Base classes register first and derived ones may replace their operations, so the
    // owner's table already holds the most derived operation of each name.
    return o ? o->KindOf(methodName) : FSMHandlerOwner::Kind::None;
}

namespace {
void ReportIncompatible(const std::string& name, FSMHandlerOwner::Kind found) {
    const char* what = found == FSMHandlerOwner::Kind::Plain    ? "a plain operation"
                       : found == FSMHandlerOwner::Kind::Update ? "an update operation"
                                                                : "an enter/exit operation";
    engine::Log::Errorf("CustomFSMManager::CreateDelegate method not compatible {} (found {})",
                        name, what);
}
}  // namespace

FSMHandlerOwner::EnterExitHandler CustomFSMManager::CreateEnterExitDelegate(
    FSMHandlerOwner* o, const std::string& name) {
    auto kind = GetMethodRecursive(o, name);
    // Handlers are optional, so an absent one is not logged. A null owner also ends here, which
    // makes the dereference below valid.
    if (kind == FSMHandlerOwner::Kind::None) return nullptr;
    if (kind != FSMHandlerOwner::Kind::EnterExit) {
        ReportIncompatible(name, kind);
        return nullptr;
    }
    return *o->FindEnterExit(name);
}

FSMHandlerOwner::UpdateHandler CustomFSMManager::CreateUpdateDelegate(FSMHandlerOwner* o,
                                                                      const std::string& name) {
    auto kind = GetMethodRecursive(o, name);
    if (kind == FSMHandlerOwner::Kind::None) return nullptr;
    if (kind != FSMHandlerOwner::Kind::Update) {
        ReportIncompatible(name, kind);
        return nullptr;
    }
    return *o->FindUpdate(name);
}

// Builds names from the members and files the handlers by value: {1, "Playing"} looks for
// StateMachineEnter_Playing, StateMachineExit_Playing and StateMachineUpdate_Playing and stores
// them under 1. An unknown enumeration returns before the clearing, so earlier bindings stay.
// Without an owner the loop still runs and fills in no-ops, so states can still be changed.
void CustomFSMManager::CreateAllDelegates() {
    const auto* members = FindEnum(enumTypeName);
    if (!members) {
        engine::Log::Errorf("CustomFSMManager: enumeration '{}' is not known", enumTypeName);
        return;
    }
    FSMHandlerOwner* owner = FindOwner();
    if (!owner)
        engine::Log::Warningf(
            "CustomFSMManager: no owner of class '{}' on '{}'; every handler "
            "does nothing",
            componentName, name());
    enterLookup.clear();
    exitLookup.clear();
    updateLookup.clear();
    for (const auto& m : *members) {
        auto enter = CreateEnterExitDelegate(owner, "StateMachineEnter_" + m.name);
        auto exit = CreateEnterExitDelegate(owner, "StateMachineExit_" + m.name);
        auto update = CreateUpdateDelegate(owner, "StateMachineUpdate_" + m.name);
        enterLookup[m.value] = enter ? enter : [](int, const FSMOptions&) {};
        exitLookup[m.value] = exit ? exit : [](int, const FSMOptions&) {};
        updateLookup[m.value] = update ? update : [](float) { return false; };
    }
}

// ---- running ----

namespace {
void NotAMember(const CustomFSMManager& m, int value, const char* op) {
    engine::Log::Errorf("CustomFSMManager::{}: {} is not a state of {}; ignored", op, value,
                        m.enumTypeName);
}
}  // namespace

// Leaves state and its time untouched; only entering writes them.
void CustomFSMManager::StateMachineExitValue(int next, const Options& options) {
    auto it = exitLookup.find(state);
    if (it == exitLookup.end()) {
        NotAMember(*this, state, "StateMachineExit");
        return;
    }
    auto handler = it->second;  // the handler may rebind the lookups
    Guarded("exit", "StateMachineExit", [&] { handler(next, options); });
}

void CustomFSMManager::StateMachineEnterValue(int value, const Options& options) {
    auto it = enterLookup.find(value);
    if (it == enterLookup.end()) {
        NotAMember(*this, value, "StateMachineEnter");
        return;
    }
    // The fields are written before the handler runs, so it already sees the new state. Nothing is
    // written after it, so a further change made inside the handler stands. Going from 0 to 1, the
    // handler gets 0 while state is 1 and the time is 0.
    int old = _state;
    _state = value;
    state = value;
    currentStateTime = 0;
    auto handler = it->second;
    Guarded("enter", "StateMachineEnter", [&] { handler(old, options); });
}

void CustomFSMManager::StateMachineChangeValue(int value, const Options& options) {
    // Checked before leaving, so that an unknown target does not run the current state's exit
    // handler.
    if (enterLookup.find(value) == enterLookup.end()) {
        NotAMember(*this, value, "StateMachineChange");
        return;
    }
    StateMachineExitValue(value, options);
    StateMachineEnterValue(value, options);
}

void CustomFSMManager::UpdateStep(float deltaTime) {
    // Rebinds once when the state has no entry, for instance because the enumeration was
    // registered only after initialising; if that does not help, the step is dropped with an
    // error.
    if (updateLookup.find(state) == updateLookup.end()) CreateAllDelegates();
    auto it = updateLookup.find(state);
    if (it == updateLookup.end()) {
        NotAMember(*this, state, "StateMachineUpdate");
        return;
    }
    // Copied because the handler may rebind the lookups while it runs.
    auto handler = it->second;
    bool keepTime = Guarded("update", "StateMachineUpdate", [&] { return handler(deltaTime); });
    // Added after the handler, so a handler that changes state and returns false gives the new
    // state this step as its first time: 0 + 0.02 = 0.02.
    if (!keepTime) currentStateTime += deltaTime;
}

void CustomFSMManager::StateMachineUpdate(float deltaTime) {
    // A machine that steps itself ignores manual steps, so no frame counts twice. stopUpdate is
    // not looked at here; it holds back only Update.
    if (autoUpdate) return;
    if (!initialized_) {
        engine::Log::Warning("CustomFSMManager::StateMachineUpdate before Initialize; ignored");
        return;
    }
    UpdateStep(deltaTime);
}

void CustomFSMManager::Update() {
    if (initialized_ && !stopUpdate && autoUpdate) UpdateStep(engine::Time::deltaTime());
}

}  // namespace brindle
