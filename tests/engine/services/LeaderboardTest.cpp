/*
 * Checks that LocalLeaderboard answers through callbacks on a later frame, not inside the call,
 * and that scores need a successful sign-in first. The harness h drives the frames, so an answer
 * is looked for before and after h.Step().
 */
#include "engine/services/Leaderboard.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Settings.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using LeaderboardTest = ServicesTest;

TEST_F(LeaderboardTest, SignInAnswerComesFromTheSettingOnALaterFrame) {
    struct Case {
        const char* setting;  // nullptr: unset
        bool signedIn;
    } cases[] = {{nullptr, true}, {"true", true}, {"false", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        Settings::Reset();
        if (c.setting) Settings::Override("leaderboard.sign_in", c.setting);
        LocalLeaderboard board;
        std::optional<bool> answer;
        board.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value());
        h.Step();
        // An empty optional does not equal false, so a missing answer fails the refused case too.
        EXPECT_EQ(answer, c.signedIn);
        EXPECT_EQ(board.IsAuthenticated(), c.signedIn);
        EXPECT_EQ(board.PlayerName().empty(), !c.signedIn);
    }
}

TEST_F(LeaderboardTest, ScoresCountOnlyWhenSignedIn) {
    LocalLeaderboard board;
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    board.ReportScore("tutorial", 500, note);  // before signing in: refused
    // An empty callback is allowed. The one Step below completes the sign-in and also delivers the
    // earlier refusal, which stays false.
    board.Authenticate({});
    EXPECT_TRUE(answers.empty());
    h.Step();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    board.ReportScore("tutorial", 800, note);
    board.ReportScore("tutorial", 300, note);  // lower: taken, best unchanged
    board.ReportScore("", 900, note);          // no board: refused
    EXPECT_EQ(answers.size(), 1u);
    h.Step();
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, false}));
    // 500 was refused and 300 is lower, so 800 remains.
    EXPECT_EQ(board.Best("tutorial"), 800);
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, "score 800 reported to \"tutorial\""));
    board.ShowUI("tutorial");
    EXPECT_TRUE(h.log().Contains("showing \"tutorial\""));
}

}  // namespace
