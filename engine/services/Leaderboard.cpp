/*
 * Stands in for an online leaderboard with state held in memory. Authenticate decides signedIn_,
 * and ReportScore then accepts scores and keeps the highest per board. Both hand their callbacks
 * to ServicesPump, so callers do not get an answer inside the call itself.
 */
#include "engine/services/Leaderboard.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/services/ServicesPump.h"

namespace engine {

void LocalLeaderboard::Authenticate(std::function<void(bool)> callback) {
    // Read when the request is made, so changing the setting before the answer arrives has no
    // effect on it.
    const bool answer = Settings::GetBool("leaderboard.sign_in", true);
    ServicesPump::Get().Next(
        [this, answer, callback = std::move(callback)] {
            // Signing in sticks: a later request with the setting turned off still answers true.
            signedIn_ = signedIn_ || answer;
            Log::Infof("Leaderboard: local player {}", signedIn_ ? "signed in" : "not signed in");
            if (callback) callback(signedIn_);
        },
        alive_);
}

std::string LocalLeaderboard::PlayerName() const {
    if (!signedIn_) return {};
    const char* user = std::getenv("USER");
    return user && *user ? user : "Player";
}

void LocalLeaderboard::ReportScore(const std::string& board, int64_t score,
                                   std::function<void(bool)> callback) {
    bool taken = signedIn_ && !board.empty();
    if (taken) {
        auto it = best_.find(board);
        // Only a higher score replaces the stored one: 50, 80, 60 leaves 80. The lower score still
        // counts as taken.
        if (it == best_.end() || score > it->second) best_[board] = score;
        Log::Infof("Leaderboard: score {} reported to \"{}\"", score, board);
    } else {
        Log::Warningf("Leaderboard: score {} for \"{}\" not reported: {}", score, board,
                      signedIn_ ? "no board named" : "not signed in");
    }
    if (callback)
        ServicesPump::Get().Next([callback = std::move(callback), taken] { callback(taken); },
                                 alive_);
}

void LocalLeaderboard::ShowUI(const std::string& board) {
    if (!signedIn_) {
        Log::Warning("Leaderboard: not signed in; no board to show");
        return;
    }
    Log::Infof("Leaderboard: showing {}", board.empty() ? "all boards" : "\"" + board + "\"");
}

// An empty result sets a board without scores apart from one whose best is 0.
std::optional<int64_t> LocalLeaderboard::Best(const std::string& board) const {
    auto it = best_.find(board);
    if (it == best_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
