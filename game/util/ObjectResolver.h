#pragma once
// ObjectResolver: one new instance of every concrete subclass of a type.
//
// C++ has no reflection, so the program cannot list its own classes. Instead each concrete
// subclass registers itself, once, in its own .cpp:
//
//   BRINDLE_RESOLVABLE(BasePopupWindow, PopupRating, PopupHost*)   // base, class, ctor args
//
//   auto popups = ObjectResolver::Resolve<BasePopupWindow>(host);  // one of each, file order
//
// Resolve<T>(args...) finds the classes registered under T with exactly the decayed argument
// types passed (a class registered for other constructor arguments is not made). Arguments are
// values, handed to each constructor as const references: pass a pointer for an object the
// instances should change. It creates each
// with the arguments, in registration order (stable within one .cpp; between .cpp files it
// follows the link order), and returns them. Abstract classes cannot be registered: the
// macro fails to compile for them.
//
// A .cpp of a static library is linked only when something else of it is used, so keep the
// registration in the .cpp that defines the class's own members.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/util/TypeName.h"

namespace brindle {

class ObjectResolver {
public:
    template <typename T, typename... Args>
    static std::vector<std::unique_ptr<T>> Resolve(Args&&... args) {
        std::vector<std::unique_ptr<T>> out;
        for (auto& entry : Registry<T, std::decay_t<Args>...>())
            if (auto made = entry.make(args...)) out.push_back(std::move(made));
        return out;
    }

    // Names of the classes registered under T for these constructor arguments (diagnostics).
    template <typename T, typename... CtorArgs>
    static std::vector<std::string> RegisteredNames() {
        std::vector<std::string> names;
        for (auto& entry : Registry<T, std::decay_t<CtorArgs>...>()) names.push_back(entry.name);
        return names;
    }

    // Called by BRINDLE_RESOLVABLE at start-up.
    template <typename T, typename Derived, typename... CtorArgs>
    static bool Register() {
        static_assert(std::is_base_of_v<T, Derived>, "a resolvable class derives from its base");
        static_assert(!std::is_abstract_v<Derived>, "only concrete classes can be resolved");
        static_assert(std::is_constructible_v<Derived, const std::decay_t<CtorArgs>&...>,
                      "the class has no constructor for these arguments");
        Registry<T, std::decay_t<CtorArgs>...>().push_back(
            {TypeFullName<Derived>(), [](const std::decay_t<CtorArgs>&... a) -> std::unique_ptr<T> {
                 return std::make_unique<Derived>(a...);
             }});
        return true;
    }

private:
    template <typename T, typename... Args>
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<T>(const Args&...)> make;
    };
    template <typename T, typename... Args>
    static std::vector<Entry<T, Args...>>& Registry() {
        static std::vector<Entry<T, Args...>> entries;
        return entries;
    }
};

#define BRINDLE_RESOLVABLE_CAT2(a, b) a##b
#define BRINDLE_RESOLVABLE_CAT(a, b) BRINDLE_RESOLVABLE_CAT2(a, b)
// Registers concrete class `Derived` under base `Base`, made with constructor arguments of the
// listed types (none: made with its default constructor). Use at namespace scope in a .cpp.
#define BRINDLE_RESOLVABLE(Base, Derived, ...)                                                \
    [[maybe_unused]] static const bool BRINDLE_RESOLVABLE_CAT(brindleResolvable_, __LINE__) = \
        ::brindle::ObjectResolver::Register<Base, Derived __VA_OPT__(, ) __VA_ARGS__>()

}  // namespace brindle
