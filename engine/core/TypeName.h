#pragma once
// Readable C++ type names for log lines and object names ("brindle::ToastManager"), from the
// compiler's mangled names. C++ has no reflection; this is the one place that demangles.
#include <string>
#include <typeinfo>

namespace engine {

// The qualified name, namespaces included: "brindle::ToastManager".
std::string TypeFullName(const std::type_info& type);
// The last component only: "ToastManager".
std::string TypeShortName(const std::type_info& type);

template <typename T>
std::string TypeFullName() {
    return TypeFullName(typeid(T));
}
template <typename T>
std::string TypeShortName() {
    return TypeShortName(typeid(T));
}

}  // namespace engine
