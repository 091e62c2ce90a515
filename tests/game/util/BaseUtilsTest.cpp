/*
 * Pins down the text, date, hierarchy, timing and template helpers of BaseUtils, mostly with
 * tables of inputs and exact results. Number and date texts depend on the global Culture, which
 * CultureScope sets and puts back around a test. Hierarchy, coroutine and template tests need a
 * live Harness, created before any object. The template cache is also global, so its test empties
 * it at both ends.
 */
#include "game/util/BaseUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/services/Culture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"

using brindle::BaseUtils;
using engine::CivilTime;
using engine::Culture;

namespace {
// Holds a culture for the length of a block. The destructor resets it, so a test that leaves early
// cannot pass its separators on to the next one. Reset goes to the default, not to the culture set
// before, so scopes should follow one another rather than nest.
class CultureScope {
public:
    CultureScope(const char* group, const char* decimal, const char* date, const char* time) {
        Culture::Set(group, decimal);
        Culture::SetDateSeparators(date, time);
    }
    ~CultureScope() { Culture::Reset(); }
};
}  // namespace

TEST(BaseUtilsTest, NumberWithSymbol) {
    EXPECT_EQ(BaseUtils::GetNumberWithSymbol(0), "0");
    EXPECT_EQ(BaseUtils::GetNumberWithSymbol(-3), "-3");
    EXPECT_EQ(BaseUtils::GetNumberWithSymbol(7), "+7");
}

TEST(BaseUtilsTest, ThousandsFollowTheDeviceCulture) {
    {
        // The inner block ends this scope before the next begins; otherwise its destructor would
        // run after the second one's and the two would overlap.
        CultureScope vi(".", ",", "/", ":");
        EXPECT_EQ(BaseUtils::ConvertNumToCommasInThousand(1234567), "1.234.567");
        EXPECT_EQ(BaseUtils::ConvertNumToCommasInThousand(-1234), "-1.234");
        EXPECT_EQ(BaseUtils::ConvertNumToCommasInThousand(999), "999");
        // Five billion does not fit in 32 bits, so this fails if the parameter is ever narrowed to
        // int.
        EXPECT_EQ(BaseUtils::ConvertNumToCommasInThousand(5'000'000'000LL), "5.000.000.000");
    }
    CultureScope en(",", ".", "/", ":");
    EXPECT_EQ(BaseUtils::ConvertNumToCommasInThousand(1234567), "1,234,567");
}

TEST(BaseUtilsTest, PathPieces) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    // The extension starts at the last dot after the last slash: "a/b.c.d" keeps "b.c", and in
    // "a.b/c" the dot is left alone. With no slash the directory is the text itself ("name",
    // ".hidden"), while a slash at the very start gives an empty one.
    const std::vector<Case> cases = {
        {"a/b.c.d", "b.c", "a"},
        {"name", "name", "name"},
        {"MusicData/song_Inst.mp3", "song_Inst", "MusicData"},
        {"a/b/c.txt", "c", "a/b"},
        {"a.b/c", "c", "a.b"},  // the dot belongs to the folder
        {".hidden", "", ".hidden"},
        {"dir/", "", "dir"},
        {"/top.png", "top", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseUtils::GetFilenameWithoutExtension(c.path), c.name) << c.path;
        EXPECT_EQ(BaseUtils::GetDirname(c.path), c.dir) << c.path;
    }
}

TEST(BaseUtilsTest, ReverseKeepsLettersWhole) {
    EXPECT_EQ(BaseUtils::ReverseString("abc"), "cba");
    // Reversal goes by UTF-8 character. Reversing bytes would break the letters that take two or
    // three of them.
    EXPECT_EQ(BaseUtils::ReverseString("Đường"), "gnờưĐ");
    EXPECT_EQ(BaseUtils::ReverseString(""), "");
    // The literals are split because a hex escape takes every hex digit that follows: "\x80a"
    // would be read as one escape, since a is a hex digit.
    EXPECT_EQ(BaseUtils::ReverseString("a\x80"
                                       "z"),
              "z\x80"
              "a")
        << "a stray byte stays a byte";
}

TEST(BaseUtilsTest, DatesParseYearFirstAndAnythingElseIsTheEarliestDate) {
    engine::LogCapture log;
    struct Case {
        const char* text;
        bool ok;
        CivilTime t;
    };
    // The date needs the year first and the same separator twice, so "2024-12/25" fails. The
    // calendar is checked too: 29 February passes in 2024 but not in 2023, and hour 24 is refused.
    // A fraction of a second is accepted and dropped. Failing rows expect a default CivilTime.
    const std::vector<Case> cases = {
        {"2024-12-25", true, {2024, 12, 25, 0, 0, 0}},
        {"2024/03/05 07:09", true, {2024, 3, 5, 7, 9, 0}},
        {"2024-02-29T23:59:58Z", true, {2024, 2, 29, 23, 59, 58}},
        {"2024-02-29 10:30:05.250", true, {2024, 2, 29, 10, 30, 5}},
        {"  2020.1.2  ", true, {2020, 1, 2, 0, 0, 0}},
        {"2023-02-29", false, {}},
        {"2024-13-01", false, {}},
        {"2024-12-25 24:00", false, {}},
        {"2024-12/25", false, {}},
        {"25/12/2024", false, {}},
        {"hôm nay", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        log.Clear();
        CivilTime t = BaseUtils::ToDateTime(c.text);
        EXPECT_EQ(t, c.t) << c.text;
        // The error must appear exactly when parsing fails. Clearing the log for each row keeps an
        // earlier failure from counting for a later one.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error,
                               std::string("Can't convert to DateTime from string: ") + c.text),
                  !c.ok)
            << c.text;
    }
}

TEST(BaseUtilsTest, DateTextsUseTheCultureSeparators) {
    // The dot as date separator shows up in GetTimeYYYYMMDD alone; the formats with 年, 月 and 日
    // have fixed text. In their names MM and HH pad to two digits, while M, D and H do not.
    CultureScope de(".", ",", ".", ":");
    EXPECT_EQ(BaseUtils::GetTimeYYYYMMDD("2024-03-05"), "2024.03.05");
    EXPECT_EQ(BaseUtils::GetTimeYYYYMMDDFormat("2024-03-05"), "2024年03月05日");
    EXPECT_EQ(BaseUtils::GetMMDDTimeFormat("2024-03-05"), "03月05日");
    EXPECT_EQ(BaseUtils::GetMDTimeFormat("2024-03-05"), "3月5日");
    EXPECT_EQ(BaseUtils::GetMMDDHHmmTimeFormat("2024-03-05 07:09"), "03月05日07:09");
    EXPECT_EQ(BaseUtils::GetMDHmmTimeFormat("2024-03-05 07:09"), "3月5日7:09");
    engine::LogCapture quiet;
    // Text that cannot be parsed is still formatted, as the earliest date, so callers get a date
    // and not an empty string.
    EXPECT_EQ(BaseUtils::GetTimeYYYYMMDD("soon"), "0001.01.01");
}

TEST(BaseUtilsTest, UnixTimes) {
    CivilTime t{1970, 1, 2, 10, 20, 30};
    // One whole day plus the time of day: 86400 + 36000 + 1200 + 30 = 123630, the number used
    // below.
    EXPECT_EQ(BaseUtils::ToUnixTimestamp(t), 86400 + 10 * 3600 + 20 * 60 + 30);
    // The time of day is dropped, leaving midnight of the same date.
    EXPECT_EQ(BaseUtils::UnixTimestampToday(t), 86400);
    EXPECT_DOUBLE_EQ(BaseUtils::DateTimetoUnixTimeStamp(t), 123630.0);
    EXPECT_EQ(BaseUtils::UnixTimeStampToDateTime(123630.9), t) << "the fraction is cut off";
    // Times before 1970 count backwards, so -1 is the last second of the previous day.
    EXPECT_EQ(BaseUtils::UnixTimeStampToDateTime(-1), (CivilTime{1969, 12, 31, 23, 59, 59}));
    EXPECT_EQ(BaseUtils::ToUnixTimestamp({2024, 12, 25, 0, 0, 0}), 1735084800);
}

TEST(BaseUtilsTest, ChildrenAreFoundThroughInactiveOnesSelfFirst) {
    engine::Harness h;
    auto* root = engine::GameObject::Create("Root");
    auto* mid = engine::GameObject::Create("Mid", root);
    auto* leaf = engine::GameObject::Create("Leaf", mid);
    auto* twin = engine::GameObject::Create("Leaf", root);
    auto* rt = leaf->ReplaceTransform<engine::RectTransform>();
    // Mid is switched off, so finding Leaf below it proves that inactive branches are searched.
    mid->SetActive(false);
    EXPECT_EQ(BaseUtils::GetChildRecursive(root, "Root"), root);
    // The search goes depth first: the leaf two levels down under Mid comes before its twin
    // directly under Root, because Mid is the earlier child.
    EXPECT_EQ(BaseUtils::GetChildRecursive(root, "Leaf"), leaf) << "hierarchy order";
    EXPECT_EQ(BaseUtils::GetChildRecursive(twin, "Leaf"), twin);
    EXPECT_EQ(BaseUtils::GetChildRecursive(root, "None"), nullptr);
    EXPECT_EQ(BaseUtils::GetChildRecursive<engine::RectTransform>(root), rt);

    // Scale and offsets are moved off their resting values first, so the reset has something to
    // undo.
    rt->SetLocalScale({2, 2, 1});
    rt->SetOffsetMin({5, 5});
    rt->SetOffsetMax({-5, -5});
    BaseUtils::ResetGOForCanvas(leaf);
    EXPECT_EQ(rt->LocalScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(rt->offsetMin(), (engine::Vector2{0, 0}));
    EXPECT_EQ(rt->offsetMax(), (engine::Vector2{0, 0}));
}

TEST(BaseUtilsTest, ActionsNowLaterAndNextFrame) {
    engine::Harness h;
    BaseUtils::ExcuteAction(std::function<void()>{});  // nothing, and no crash
    std::string got;
    BaseUtils::ExcuteAction([&](const std::string& m) { got = m; }, "xin chào");
    EXPECT_EQ(got, "xin chào");

    auto* owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
    int later = 0, next = 0;
    // StartCoroutine may run a routine up to its first wait, so the next-frame action is checked
    // for zero before any step. The delayed one is still waiting after one frame plus 0.4 s, and
    // has passed its 0.5 s once another 0.15 s is added.
    owner->StartCoroutine(BaseUtils::ExcuteActionAfterTime([&] { ++later; }, 0.5f));
    owner->StartCoroutine(BaseUtils::ExcuteActionNextFrame([&] { ++next; }));
    EXPECT_EQ(next, 0) << "not at once";
    h.Step();
    EXPECT_EQ(next, 1);
    h.StepSeconds(0.4);
    EXPECT_EQ(later, 0);
    h.StepSeconds(0.15);
    EXPECT_EQ(later, 1);
}

TEST(BaseUtilsTest, TemplatesByNameWithAPreloadCache) {
    engine::Harness h;
    // The cache is shared by the whole process, so it is emptied first to make the count below
    // exact.
    BaseUtils::UnloadAllTemplates();
    engine::Templates::Register("UtilsProbe", [](engine::Transform* parent) {
        return engine::GameObject::Create("UtilsProbe", parent);
    });
    // A repeated name is stored once and an unknown name is not stored, so three calls leave a
    // count of 1.
    BaseUtils::PreloadTemplate("UtilsProbe");
    BaseUtils::PreloadTemplate("UtilsProbe");
    BaseUtils::PreloadTemplate("NoSuchTemplate");
    EXPECT_EQ(BaseUtils::PreloadedCount(), 1u);
    EXPECT_TRUE(BaseUtils::LoadTemplate("UtilsProbe"));
    EXPECT_FALSE(BaseUtils::LoadTemplate("NoSuchTemplate"));

    auto* go = BaseUtils::Instantiate("UtilsProbe", {3, 4, 0}, 90);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->Position(), (engine::Vector3{3, 4, 0}));
    EXPECT_FLOAT_EQ(go->transform()->Rotation(), 90);
    // An unknown name gives null and an error in the log, so callers must check the result before
    // using it.
    EXPECT_EQ(BaseUtils::Instantiate("NoSuchTemplate", {0, 0, 0}), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "'NoSuchTemplate' is not a template"));
    BaseUtils::UnloadAllTemplates();
    EXPECT_EQ(BaseUtils::PreloadedCount(), 0u);
}
