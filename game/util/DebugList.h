#pragma once
// DebugList: development aids. On its first frame it hides its listed test objects and adds
// two debug-console commands:
//   kc <n>  "Khong chet"      the player cannot die while n ≥ 0 (GameController::notDie)
//   sc      "Swap Character"  flips the level state's swap flag and swaps the stage's singers
// The level state lends its swap flag (SetLevelTarget) and the session what it can do
// (SetTargets); until the session does, the commands log "no target".
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/util/Singleton.h"

namespace engine {
class GameObject;
}

namespace brindle {

class DebugList : public Singleton<DebugList> {
public:
    static constexpr const char* NO_TARGET = "no target";

    // What the commands act on, lent by the session with itself as owner: ignored once the
    // owner is gone.
    struct Targets {
        engine::Ref<engine::Component> owner;
        std::function<void(bool)> setNotDie;  // GameController::notDie
        std::function<void()> swapSingers;    // the stage's two singers change places
    };
    static void SetTargets(Targets targets) { targets_ = std::move(targets); }
    static void ClearTargets() { targets_ = {}; }
    // The level state's swap flag, lent by the level state with itself as owner.
    struct LevelTarget {
        engine::Ref<engine::Component> owner;
        std::function<void()> flipSwapFlag;
    };
    static void SetLevelTarget(LevelTarget target) { levelTarget_ = std::move(target); }

    std::vector<engine::Ref<engine::GameObject>> listTestObject;

    void Start() override;
    void NotDie(int nDie);
    void SwapCharacter();

private:
    static bool HasTargets() { return static_cast<bool>(targets_.owner); }
    static inline Targets targets_;
    static inline LevelTarget levelTarget_;
};

}  // namespace brindle
