/*
 * Routes two console commands to callbacks that other objects lend. The console lambdas look up
 * the instance on each call and pass on to NotDie and SwapCharacter, which check that the lender
 * is still alive before using its callback. The lent targets and the held choice are static, so
 * they belong to no single instance.
 */
#include "game/util/DebugList.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/DebugConsole.h"

namespace brindle {

void DebugList::SetTargets(Targets targets) {
    targets_ = std::move(targets);
    // A held choice is delivered once: after "kc 5" without a session the field is 1, so the
    // callback gets true and the field returns to -1. Without a callback the choice stays held.
    if (pendingNotDie_ >= 0 && HasTargets() && targets_.setNotDie) {
        targets_.setNotDie(pendingNotDie_ == 1);
        pendingNotDie_ = -1;
    }
}

void DebugList::Start() {
    for (auto& go : listTestObject)
        if (go) go->SetActive(false);
}

void DebugList::Awake() {
    Singleton<DebugList>::Awake();
    engine::DebugConsole::AddCommand("kc", "Khong chet", [](const std::vector<std::string>& args) {
        int n = 0;
        const std::string word = args.empty() ? "" : args.front();
        auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), n);
        // from_chars stops at the first character that is not part of a number, so the end check
        // is what rejects "12x" instead of taking it as 12.
        if (word.empty() || err != std::errc() || end != word.data() + word.size()) {
            engine::Log::Warning("kc: give a number (kc 1: cannot die, kc -1: can)");
            return;
        }
        if (DebugList* list = DebugList::Instance()) list->NotDie(n);
    });
    engine::DebugConsole::AddCommand("sc", "Swap Character", [](const std::vector<std::string>&) {
        if (DebugList* list = DebugList::Instance()) list->SwapCharacter();
    });
}

void DebugList::NotDie(int nDie) {
    if (!HasTargets() || !targets_.setNotDie) {
        engine::Log::Warning(std::string("kc: ") + NO_TARGET + " yet; the next session takes it");
        // Stored as 1 or 0 because -1 in this field means nothing is held; "kc -1" therefore
        // becomes 0.
        pendingNotDie_ = nDie >= 0 ? 1 : 0;
        return;
    }
    targets_.setNotDie(nDie >= 0);
}

void DebugList::SwapCharacter() {
    const bool flipped = levelTarget_.owner && levelTarget_.flipSwapFlag;
    if (flipped) levelTarget_.flipSwapFlag();
    // The session lends the singers' swap only while its stage (and the game statics) exist.
    if (!HasTargets() || !targets_.swapSingers) {
        if (flipped)
            engine::Log::Info("sc: no stage to swap yet; the next session swaps by the flag");
        else
            engine::Log::Warning(std::string("sc: ") + NO_TARGET);
        return;
    }
    targets_.swapSingers();
}

}  // namespace brindle
