#pragma once
// Operations of an owner found by name at run time, e.g. a state machine looking up
// "StateMachineEnter_Idle" on its controller. The owner registers what it has; asking for a
// name it did not register is not an error (the caller uses a no-op).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NamedCalls {
public:
    using Call = std::function<void()>;

    void Register(std::string_view name, Call call);  // replaces a call of the same name
    bool Unregister(std::string_view name);
    bool Has(std::string_view name) const;
    // Runs the call: false when the name is unknown (nothing happens) or the call threw (logged).
    bool Invoke(std::string_view name) const;
    std::vector<std::string> Names() const;  // sorted
    void Clear() { calls_.clear(); }

private:
    std::map<std::string, Call, std::less<>> calls_;
};

}  // namespace engine
