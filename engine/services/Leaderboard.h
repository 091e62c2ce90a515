#pragma once
// Leaderboard: sign the local player in, report scores to a board, open the board's screen.
//
// The desktop service (LocalLeaderboard) has no account to ask: its sign-in answer is the
// setting "leaderboard.sign_in" (true by default), given on a later frame. Scores reported
// while signed in are logged and the best per board is kept for this run; reports while
// signed out are refused (false). ShowUI logs the board it would open.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Leaderboard {
public:
    virtual ~Leaderboard() = default;
    // Asks the service to sign the local player in; callback(true) when signed in, on a later
    // frame. Asking while signed in answers true again.
    virtual void Authenticate(std::function<void(bool)> callback) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string PlayerName() const = 0;
    // callback(true) when the score was taken, on a later frame.
    virtual void ReportScore(const std::string& board, int64_t score,
                             std::function<void(bool)> callback = {}) = 0;
    virtual void ShowUI(const std::string& board = {}) = 0;
};

class LocalLeaderboard : public Leaderboard {
public:
    void Authenticate(std::function<void(bool)> callback) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string PlayerName() const override;
    void ReportScore(const std::string& board, int64_t score,
                     std::function<void(bool)> callback = {}) override;
    void ShowUI(const std::string& board = {}) override;

    // Best score reported to a board in this run; none when nothing was.
    std::optional<int64_t> Best(const std::string& board) const;

private:
    bool signedIn_ = false;
    std::map<std::string, int64_t> best_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
