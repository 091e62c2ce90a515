/*
 * Exercises the path from a typed line to a handler: Split cuts the line into words, the first
 * word picks the command and the rest become its arguments. Commands live in static state, so the
 * fixture clears them before and after a test. Run returns true when a handler was found and
 * finished; an exception from a handler becomes a logged error and a false result.
 */
#include "engine/services/DebugConsole.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Words = std::vector<std::string>;

class DebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { DebugConsole::Clear(); }
    void TearDown() override { DebugConsole::Clear(); }
};

TEST_F(DebugConsoleTest, SplitsOnSpacesAndGroupsQuotes) {
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"cl 3", {"cl", "3"}},
        {"   cli \t son-tung_lac-troi   ", {"cli", "son-tung_lac-troi"}},
        {"say \"hello world\" x", {"say", "hello world", "x"}},
        {"say \"\"", {"say", ""}},
        {"say a\"b c\"d", {"say", "ab cd"}},
        {R"(say "a \"quoted\" word" "back\\slash")", {"say", "a \"quoted\" word", "back\\slash"}},
        {"say \"never closed", {"say", "never closed"}},
        {"", {}},
        {"    ", {}},
    };
    // Quotes group text but do not end a word, so a"b c"d is one word, and an empty pair still
    // makes an empty word. An unclosed quote runs to the end of the line.
    for (const auto& c : cases) EXPECT_EQ(DebugConsole::Split(c.line), c.words) << c.line;
}

TEST_F(DebugConsoleTest, RunsTheNamedCommandWithItsArguments) {
    Words got;
    DebugConsole::AddCommand("cli", "Change level id", [&](const Words& args) { got = args; });
    DebugConsole::AddCommand("cl", "Change level", [](const Words&) {});
    EXPECT_TRUE(DebugConsole::Run("cli  \"my song\" 2"));
    EXPECT_EQ(got, (Words{"my song", "2"}));

    LogCapture log;
    EXPECT_FALSE(DebugConsole::Run("nope 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "nope"));
    EXPECT_FALSE(DebugConsole::Run("   "));

    auto commands = DebugConsole::Commands();
    // Commands come back sorted by name, cl before cli although cli was added first. The assert
    // guards the indexing below.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "cl");
    EXPECT_EQ(commands[1].description, "Change level id");

    // Adding a name again replaces the old entry.
    DebugConsole::AddCommand("cl", "Change level (new)", [](const Words&) {});
    EXPECT_EQ(DebugConsole::Commands()[0].description, "Change level (new)");
    EXPECT_TRUE(DebugConsole::RemoveCommand("cl"));
    EXPECT_FALSE(DebugConsole::RemoveCommand("cl"));
    EXPECT_FALSE(DebugConsole::HasCommand("cl"));
}

TEST_F(DebugConsoleTest, AThrowingOrSelfRemovingHandlerIsContained) {
    DebugConsole::AddCommand(
        "boom", "", [](const Words& args) { throw std::runtime_error("bad level " + args.at(0)); });
    LogCapture log;
    EXPECT_FALSE(DebugConsole::Run("boom 9"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad level 9"));
    EXPECT_FALSE(DebugConsole::Run("boom"));  // args.at(0) throws std::out_of_range

    int runs = 0;
    // Run must keep the handler alive while it executes, since removing its entry would otherwise
    // destroy the lambda that is still running.
    DebugConsole::AddCommand("once", "", [&](const Words&) {
        ++runs;
        DebugConsole::RemoveCommand("once");  // destroys its own registration mid-call
        DebugConsole::AddCommand("after", "", [](const Words&) {});
    });
    EXPECT_TRUE(DebugConsole::Run("once"));
    EXPECT_FALSE(DebugConsole::HasCommand("once"));
    EXPECT_TRUE(DebugConsole::Run("after"));
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace engine
