/*
 * Looks up a builder by name and runs it inside a build scope, turning exceptions derived from
 * std::exception into a logged error and a null result.
 */
#include "engine/core/Templates.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Created on first call, so registration from another file's static initialiser finds a working
// map.
std::map<std::string, Templates::Builder>& Templates::Map() {
    static std::map<std::string, Builder> m;
    return m;
}

void Templates::Register(const std::string& name, Builder build) {
    Map()[name] = std::move(build);
}

bool Templates::Has(const std::string& name) {
    return Map().count(name) > 0;
}

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
    auto it = Map().find(name);
    if (it == Map().end()) {
        Log::Errorf("no template named '{}'", name);
        return nullptr;
    }
    BuildScope scope("template '" + name + "'");
    GameObject* go = nullptr;
    try {
        go = it->second(parent);
    } catch (const std::exception& e) {
        Log::Errorf("template '{}' failed to build: {}", name, e.what());
    }
    // Also reached after an exception, which therefore logs two errors.
    if (!go) Log::Errorf("template '{}' built nothing", name);
    return go;
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Map()) out.push_back(k);
    return out;
}

void Templates::Clear() {
    Map().clear();
}

}  // namespace engine
