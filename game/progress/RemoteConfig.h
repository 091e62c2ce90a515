#pragma once
// RemoteConfig: lets the analytics platform's remote values override some GameConfig fields.
// One instance, kept across scene changes (a copy that a later scene brings removes itself).
// When it is created it applies the values cached from the previous run; as soon as the remote
// service reports its values ready it fetches, caches and applies them, once per app run.
//
// Every remote key doubles as a key of the player's store holding, as a string, the value last
// received for it. A value that is empty or does not parse leaves its field as it is.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace brindle {

class RemoteConfig : public engine::Component {
public:
    static constexpr size_t MAX_KEY_LENGTH = 12;  // longer keys are reported (and still used)

    static RemoteConfig* ins() { return ins_.get(); }

    bool isLoad = false;  // the fresh remote values have been applied

    // Test overrides consulted first when running in the development editor.
    static inline std::vector<std::string> listKeyTest{"OBOXT"};
    static inline std::vector<std::string> listValueTest{"2.5"};

    void Awake() override;   // becomes the instance (or removes itself), applies cached values
    void Update() override;  // applies the fresh values once the service is ready
    void OnDestroy() override;

    // Reads every remote key and overwrites its GameConfig field when the value is usable.
    static void LoadNewConfig();

    // The raw value: the fresh remote one (then cached) once the service is ready, else the
    // cached one ("" when none).
    static std::string GetRemoteString(std::string_view key);
    static int GetRemoteInt(std::string_view key, int def);
    static float GetRemoteFloat(std::string_view key, float def);
    static engine::Color GetRemoteColor(std::string_view key, engine::Color def);

private:
    static inline engine::Ref<RemoteConfig> ins_;
};

}  // namespace brindle
