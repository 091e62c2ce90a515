#pragma once
// Templates: registered factories that build a fresh object tree by name, e.g.
// Templates::Instantiate("Toast", parent). Stages, animator controllers and sprite sheets are
// data files read by such factories; wiring is code.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    // The builder makes the object (under parent when given) and returns its root.
    using Builder = std::function<GameObject*(Transform* parent)>;
    static void Register(const std::string& name, Builder build);
    static bool Has(const std::string& name);
    // A new copy, or nullptr (logged) when no template has that name or the builder failed.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    static std::vector<std::string> Names();
    static void Clear();

private:
    static std::map<std::string, Builder>& Map();
};

}  // namespace engine
