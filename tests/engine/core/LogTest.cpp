#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/LogEscape.h"

namespace engine {
namespace {

// A song or singer name (or a server's reply) with a line break in it must not forge a line of
// its own: whatever a value holds, one call writes one line.
TEST(Log, ControlCharactersInValuesAreEscapedSoOneCallIsOneLine) {
    struct Case {
        std::string value, logged;
    };
    const Case cases[] = {
        {"Bài ca\n[12:00:00.000] [error] forged", "Bài ca\\n[12:00:00.000] [error] forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"esc\x1b[31mred\x7f", "esc\\x1b[31mred\\x7f"},
        {"next\xc2\x85line", "next\\u0085line"},  // NEL, a C1 control
        {"sep\xe2\x80\xa8par\xe2\x80\xa9", "sep\\u2028par\\u2029"},
        {"Đường về – Sơn Tùng", "Đường về – Sơn Tùng"},  // UTF-8 text stays as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeLogControl(c.value), c.logged);
        LogCapture log;
        Log::Infof("Load song {}", c.value);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Load song " + c.logged);
        EXPECT_EQ(log.Entries()[0].message.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
