// Typed text made tidy for storing and counting (a nickname).
#include "game/util/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brindle::StringUtils;

TEST(StringUtils, TypedTextIsComposedTrimmedAndFreeOfControls) {
    struct Case {
        std::string typed, clean;
    } cases[] = {
        {"  Mai Anh  ", "Mai Anh"},
        {"Nguye\xCC\x82\xCC\x83n", "Nguyễn"},  // marks typed after the letter join it
        {"Ng\x01uye\x1b\xCC\x82n", "Nguyên"},  // a control between letter and mark too
        {"Lan\xC2\x85", "Lan"},                // a C1 control (NEL)
        {"An\x7f", "An"},                      // DEL
        {"Lan\xff", "Lan\xEF\xBF\xBD"},        // a broken byte is shown, not kept raw
        {"   ", ""},
        {"", ""},
        {"Ánh Tuyết", "Ánh Tuyết"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils::CleanTypedText(c.typed), c.clean) << c.typed;
    EXPECT_EQ(StringUtils::CountCharacters("Nguye\xCC\x82\xCC\x83n"), 6);
}

}  // namespace
