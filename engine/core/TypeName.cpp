/*
 * Demangles type names through the C++ ABI and falls back to the raw name on failure.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeFullName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string TypeShortName(const std::type_info& type) {
    std::string full = TypeFullName(type);
    // Template arguments may hold "::" too: cut at the last separator before any '<'.
    auto end = full.find('<');
    // For "std::vector<a::B>" the search starts at '<' and cuts to "vector<a::B>".
    auto cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace engine
