/*
 * Checks that a component writes the names of listed labels' objects into their texts, and that
 * accents can be folded away.
 */
#include "game/util/StringUtilsText.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"

using brindle::StringUtilsText;

TEST(StringUtilsTextTest, LabelsTakeTheirObjectNamesAndTheFoldingIsAtHand) {
    engine::Harness h;
    auto* a = engine::GameObject::Create("Chơi ngay")->AddComponent<engine::Text>();
    auto* b = engine::GameObject::Create("Cài đặt")->AddComponent<engine::Text>();
    auto* utils = engine::GameObject::Create("Texts")->AddComponent<StringUtilsText>();
    // The empty entry must be passed over without keeping the other labels from being filled.
    utils->tranlateText = {a, b, nullptr};
    h.Step();
    EXPECT_EQ(a->text, "Chơi ngay");
    EXPECT_EQ(b->text, "Cài đặt");
    EXPECT_EQ(StringUtilsText::convertToUnSign3("Đường"), "Duong");
    EXPECT_STREQ(StringUtilsText::NOTICE_ERROR_WRONG,
                 "Mạng làm sao thế nhể, vui lòng thử lại sau!");
}
