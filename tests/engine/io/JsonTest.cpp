/*
 * Tests for reading and writing JSON: text and CBOR input that is damaged or nested too deeply
 * must come back as an empty optional, member reads must fall back to the caller's default, and
 * dumping must cope with text that isn't UTF-8. The tests are independent and share no state.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

TEST(Json, ParseRefusesBadTextAndDeepNesting) {
    EXPECT_TRUE(Json::Parse(R"({"a": [1, 2.5, "x"]})").has_value());
    for (const char* bad : {"", "{", "[1,]", "{\"a\":1} trailing", "nul", "{'a':1}"})
        EXPECT_FALSE(Json::Parse(bad).has_value()) << bad;

    // The two depths bracket the limit without pinning it: 100 levels must pass and 100000 must
    // not, though both texts are well formed.
    std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(Json::Parse(ok).has_value());
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(Json::Parse(deep).has_value());
}

TEST(Json, ParseOrderedKeepsTheWrittenOrderAndTheDepthLimit) {
    auto j = Json::ParseOrdered(R"({"zeta": 1, "alpha": {"y": 2, "b": 3}})");
    ASSERT_TRUE(j.has_value());
    // The default nlohmann object sorts its keys and would give "alpha" first, so "zeta" here
    // shows that the written order was kept.
    EXPECT_EQ(j->begin().key(), "zeta");
    EXPECT_EQ((*j)["alpha"].begin().key(), "y");
    EXPECT_FALSE(Json::ParseOrdered("{\"a\": 1,}").has_value());
    EXPECT_FALSE(
        Json::ParseOrdered(std::string(100000, '[') + std::string(100000, ']')).has_value());
}

TEST(Json, ParseCborRefusesDamageAndDeepNestingWithoutRecursingAway) {
    std::vector<uint8_t> good = json::to_cbor(json{{"ids", {"a", "b"}}});
    EXPECT_EQ(Json::ParseCbor(good), (json{{"ids", {"a", "b"}}}));
    // The last two bytes are the whole string "b" (0x61 0x62), so the array still claims two
    // elements but holds one.
    std::vector<uint8_t> cut(good.begin(), good.end() - 2);
    EXPECT_FALSE(Json::ParseCbor(cut).has_value());
    good.push_back(0x00);  // a second value after the first
    EXPECT_FALSE(Json::ParseCbor(good).has_value());

    // 0x81 = "array of one element": a million of them would exhaust the stack of a recursive
    // reader.
    std::vector<uint8_t> deep(1000000, 0x81);
    // A value for the innermost array makes the input complete, which leaves its depth as the
    // reason to refuse it.
    deep.push_back(0x00);
    EXPECT_FALSE(Json::ParseCbor(deep).has_value());
    // A claimed length of 2^63 elements with nothing behind it.
    std::vector<uint8_t> huge = {0x9b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_FALSE(Json::ParseCbor(huge).has_value());
}

TEST(Json, GetReturnsTheDefaultForMissingOrMistypedMembers) {
    json j = json::parse(R"({"i": 7, "neg": -3, "f": 2.75, "big": 1e30, "huge": 1e300, "s": "text",
                             "b": true, "one": 1, "arr": [1], "u": 4294967295})");
    EXPECT_EQ(Json::Get<int>(j, "i", -1), 7);
    EXPECT_EQ(Json::Get<int>(j, "f", -1), 2);     // truncated toward zero
    EXPECT_EQ(Json::Get<int>(j, "big", -1), -1);  // out of range, not undefined behaviour
    EXPECT_EQ(Json::Get<int>(j, "u", -1), -1);
    EXPECT_EQ(Json::Get<int64_t>(j, "u", -1), 4294967295);
    // The default comes back instead of -3 wrapped to 4294967293.
    EXPECT_EQ(Json::Get<uint32_t>(j, "neg", 9u), 9u);
    EXPECT_EQ(Json::Get<int>(j, "s", -1), -1);
    // Booleans and numbers stay apart in both directions: true doesn't read as 1, and further down
    // 1 doesn't read as true.
    EXPECT_EQ(Json::Get<int>(j, "b", -1), -1);
    EXPECT_EQ(Json::Get<int>(j, "missing", -1), -1);
    EXPECT_FLOAT_EQ(Json::Get<float>(j, "i", 0.f), 7.f);
    EXPECT_FLOAT_EQ(Json::Get<float>(j, "huge", 0.5f), 0.5f);  // beyond a float's range
    EXPECT_EQ(Json::Get(j, "s", "def"), "text");
    EXPECT_EQ(Json::Get(j, "i", "def"), "def");
    EXPECT_EQ(Json::Get<bool>(j, "b", false), true);
    EXPECT_EQ(Json::Get<bool>(j, "one", false), false);
    EXPECT_EQ((Json::Get<std::vector<int>>(j, "arr", {})), std::vector<int>{1});
    EXPECT_EQ((Json::Get<std::vector<int>>(j, "s", {5})), std::vector<int>{5});
    EXPECT_EQ(Json::Get<int>(json::array({1, 2}), "i", -1), -1);  // not an object
}

TEST(Json, DumpSurvivesBrokenUtf8) {
    json j = {{"name", std::string("bad \xff byte")}};
    std::string text = Json::Dump(j);
    // With its default strict handler, nlohmann's dump throws on the lone 0xff. Here the byte must
    // turn into the replacement character, and the result must parse again.
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_TRUE(Json::Parse(text).has_value());
}

}  // namespace
}  // namespace engine
