/*
 * Maps names to callables so that an owner's operations can be invoked by text. Register fills the
 * map, and Invoke looks up a name, runs a copy of its call and reports a missing name or an
 * exception as false.
 */
#include "engine/services/NamedCalls.h"

#include "engine/core/Log.h"

namespace engine {

// Registering an empty call removes the name, so a name that Has() reports can be invoked.
void NamedCalls::Register(std::string_view name, Call call) {
    if (!call) {
        Unregister(name);
        return;
    }
    calls_.insert_or_assign(std::string(name), std::move(call));
}

bool NamedCalls::Unregister(std::string_view name) {
    auto it = calls_.find(name);
    if (it == calls_.end()) return false;
    calls_.erase(it);
    return true;
}

bool NamedCalls::Has(std::string_view name) const {
    return calls_.find(name) != calls_.end();
}

bool NamedCalls::Invoke(std::string_view name) const {
    auto it = calls_.find(name);
    if (it == calls_.end()) return false;
    Call call = it->second;  // a copy: the call may re-register or remove itself
    try {
        // Exceptions stop here, so a failing call reaches the caller only as false.
        call();
    } catch (const std::exception& e) {
        Log::Errorf("NamedCalls: \"{}\" failed: {}", name, e.what());
        return false;
    } catch (...) {
        Log::Errorf("NamedCalls: \"{}\" failed", name);
        return false;
    }
    return true;
}

std::vector<std::string> NamedCalls::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, call] : calls_) names.push_back(name);
    return names;
}

}  // namespace engine
