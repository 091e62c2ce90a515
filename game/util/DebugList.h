#pragma once
// DebugList: development aids. It adds two debug-console commands as soon as it exists (so a
// command given on the command line finds them) and hides its listed test objects on its
// first frame:
//   kc <n>  "Khong chet"      the player cannot die while n ≥ 0 (GameController::notDie)
//   sc      "Swap Character"  flips the level state's swap flag and swaps the stage's singers
// The level state lends its swap flag (SetLevelTarget) and the session what it can do
// (SetTargets). Without a session the commands log "no target": "kc" then holds its choice
// for the next session, "sc" still flips the flag (the next session swaps its stage by it).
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
    static void SetTargets(Targets targets);
    static void ClearTargets() {
        targets_ = {};
        pendingNotDie_ = -1;
    }
    // The level state's swap flag, lent by the level state with itself as owner.
    struct LevelTarget {
        engine::Ref<engine::Component> owner;
        std::function<void()> flipSwapFlag;
    };
    static void SetLevelTarget(LevelTarget target) { levelTarget_ = std::move(target); }

    std::vector<engine::Ref<engine::GameObject>> listTestObject;

    void Awake() override;  // the commands
    void Start() override;  // hides the test objects
    void NotDie(int nDie);
    void SwapCharacter();

private:
    static bool HasTargets() { return static_cast<bool>(targets_.owner); }
    static inline Targets targets_;
    static inline LevelTarget levelTarget_;
    static inline int pendingNotDie_ = -1;  // "kc" given without a session: 1 on, 0 off
};

}  // namespace brindle
