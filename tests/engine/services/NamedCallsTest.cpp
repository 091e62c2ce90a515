/*
 * Checks a registry of callbacks found by name, where Invoke returns true if the callback was
 * found and ran to its end, and false for an unknown name or one that threw.
 */
#include "engine/services/NamedCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(NamedCalls, InvokesRegisteredNamesAndIgnoresTheRest) {
    NamedCalls calls;
    int entered = 0;
    calls.Register("StateMachineEnter_Idle", [&] { ++entered; });
    EXPECT_TRUE(calls.Has("StateMachineEnter_Idle"));
    EXPECT_TRUE(calls.Invoke("StateMachineEnter_Idle"));
    EXPECT_FALSE(calls.Has("StateMachineExit_Idle"));
    EXPECT_FALSE(calls.Invoke("StateMachineExit_Idle"));
    EXPECT_EQ(entered, 1);

    // A call that replaces itself while running finishes safely; the new one runs next time.
    calls.Register("swap", [&] { calls.Register("swap", [&] { entered += 10; }); });
    // The first call just installs the replacement and adds nothing; the second adds 10 to the
    // earlier 1, giving 11.
    EXPECT_TRUE(calls.Invoke("swap"));
    EXPECT_TRUE(calls.Invoke("swap"));
    EXPECT_EQ(entered, 11);

    LogCapture log;
    calls.Register("throws", [] { throw std::runtime_error("oops"); });
    EXPECT_FALSE(calls.Invoke("throws"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "oops"));
    // Replacing swap leaves one entry for it, and throwing does not unregister a name.
    EXPECT_EQ(calls.Names(),
              (std::vector<std::string>{"StateMachineEnter_Idle", "swap", "throws"}));
}

}  // namespace
}  // namespace engine
