/*
 * Counts and logs each reference that a component's CheckWiring finds empty.
 */
#include "engine/core/Wiring.h"

#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {

Wiring::Wiring(const std::string& build, const Component& component)
    : build_(build), component_(component) {}

void Wiring::Missing(const std::string& field) {
    ++missing_;
    // typeid on the reference gives the component's dynamic type, not Component.
    Log::Errorf("{}: {} on '{}' leaves {} {}", build_, TypeShortName(typeid(component_)),
                component_.name(), field, MARK);
}

}  // namespace engine
