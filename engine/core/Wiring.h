#pragma once
// Wiring: what a scene or template builder must set on a component for it to work. A component
// that takes references from its builder names them in CheckWiring; when the outermost build
// scope closes, every component built in it is asked, and each reference left empty is logged
// once as an error:
//   scene 'Game': GameController on 'GameController' leaves healthBar unset
//
//   void GameController::CheckWiring(engine::Wiring& w) const {
//       w.Require(healthBar, "healthBar");
//       w.Require(defaulBoxPos, "defaulBoxPos");   // every element of an array
//   }
//
// Only references a builder sets belong here: what a component finds or makes for itself in
// Awake or Start does not exist yet when the check runs.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

class Wiring {
public:
    Wiring(const std::string& build, const Component& component);

    template <typename T>
    void Require(const Ref<T>& ref, const char* field) {
        if (!ref) Missing(field);
    }
    template <typename T, size_t N>
    void Require(const std::array<Ref<T>, N>& refs, const char* field) {
        for (size_t i = 0; i < N; ++i)
            if (!refs[i]) Missing(std::string(field) + "[" + std::to_string(i) + "]");
    }
    // A list the builder fills: at least one element, none of them empty.
    template <typename T>
    void Require(const std::vector<Ref<T>>& refs, const char* field) {
        if (refs.empty()) Missing(std::string(field) + " (empty)");
        for (size_t i = 0; i < refs.size(); ++i)
            if (!refs[i]) Missing(std::string(field) + "[" + std::to_string(i) + "]");
    }
    // Anything else the builder must set, as a condition.
    void Require(bool isSet, const char* field) {
        if (!isSet) Missing(field);
    }

    int missing() const { return missing_; }
    // The words every such error carries, for tests that look for them.
    static constexpr const char* MARK = "unset";

private:
    void Missing(const std::string& field);
    const std::string& build_;
    const Component& component_;
    int missing_ = 0;
};

}  // namespace engine
