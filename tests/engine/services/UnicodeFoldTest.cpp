#include "engine/services/UnicodeFold.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

namespace engine {
namespace {

// True when every byte sequence of `s` is valid UTF-8.
bool IsValidUtf8(const std::string& s) {
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

// Each Vietnamese vowel family: the bare letter, then its five tones (sắc, huyền, hỏi, ngã,
// nặng), in lower and upper case.
TEST(UnicodeFold, EveryVietnameseVowelWithEveryToneFoldsToItsBaseLetter) {
    struct Family {
        const char* base;
        const char* lower;
        const char* upper;
    };
    const Family families[] = {
        {"a", "aáàảãạ", "AÁÀẢÃẠ"}, {"a", "ăắằẳẵặ", "ĂẮẰẲẴẶ"}, {"a", "âấầẩẫậ", "ÂẤẦẨẪẬ"},
        {"e", "eéèẻẽẹ", "EÉÈẺẼẸ"}, {"e", "êếềểễệ", "ÊẾỀỂỄỆ"}, {"i", "iíìỉĩị", "IÍÌỈĨỊ"},
        {"o", "oóòỏõọ", "OÓÒỎÕỌ"}, {"o", "ôốồổỗộ", "ÔỐỒỔỖỘ"}, {"o", "ơớờởỡợ", "ƠỚỜỞỠỢ"},
        {"u", "uúùủũụ", "UÚÙỦŨỤ"}, {"u", "ưứừửữự", "ƯỨỪỬỮỰ"}, {"y", "yýỳỷỹỵ", "YÝỲỶỸỴ"},
    };
    for (const auto& f : families) {
        std::string lower(6, f.base[0]);
        std::string upper(6, static_cast<char>(f.base[0] - 'a' + 'A'));
        EXPECT_EQ(UnicodeFold::RemoveDiacritics(f.lower), lower) << f.lower;
        EXPECT_EQ(UnicodeFold::RemoveDiacritics(f.upper), upper) << f.upper;
        // Decomposed input (what some keyboards and macOS file names produce) folds the same.
        EXPECT_EQ(UnicodeFold::RemoveDiacritics(UnicodeFold::Decompose(f.lower)), lower);
    }
}

TEST(UnicodeFold, DStrokeAndWholeWords) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"đ", "d"},
        {"Đ", "D"},
        {"Đường", "Duong"},
        {"Sơn Tùng M-TP", "Son Tung M-TP"},
        {"Lạc Trôi", "Lac Troi"},
        {"Nơi này có anh", "Noi nay co anh"},
        {"plain ascii 123", "plain ascii 123"},
        {"e\xCC\x82\xCC\x81", "e"},  // e + circumflex + acute, already decomposed
        {"", ""},
        {"日本", "日本"},  // no marks to drop
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeFold::RemoveDiacritics(c.in), c.out) << c.in;
    EXPECT_EQ(UnicodeFold::Decompose("ế"), "e\xCC\x82\xCC\x81");
    EXPECT_EQ(UnicodeFold::Decompose("đ"), "đ");  // Unicode gives it no decomposition
    EXPECT_EQ(UnicodeFold::ToLower("ĐƯỜNG Về"), "đường về");
}

TEST(UnicodeFold, InvalidUtf8IsReplacedNeverCrashes) {
    const std::string inputs[] = {
        "\xff",
        "abc\xc3",                  // cut off in the middle of "ã"
        "\xed\xa0\x80",             // a UTF-16 surrogate
        "\xc0\xaf",                 // an overlong "/"
        "Đư\x80ờng",                // a stray continuation byte between letters
        std::string("a\0b", 3),     // NUL is valid and kept
        std::string(3000, '\xe1'),  // lead bytes without continuations
    };
    for (const auto& in : inputs) {
        for (const std::string& out :
             {UnicodeFold::Decompose(in), UnicodeFold::RemoveDiacritics(in),
              UnicodeFold::ToLower(in), UnicodeFold::Sanitize(in), UnicodeFold::Compose(in)}) {
            EXPECT_TRUE(IsValidUtf8(out));
        }
    }
    EXPECT_EQ(UnicodeFold::RemoveDiacritics("Đư\x80ờng"), "Du\xEF\xBF\xBDong");
    EXPECT_EQ(UnicodeFold::RemoveDiacritics(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(UnicodeFold::Sanitize("fine"), "fine");
    EXPECT_EQ(UnicodeFold::CountGraphemes("abc\xc3"), 4);  // the cut-off byte is one U+FFFD
}

TEST(UnicodeFold, ComposedFormAndLettersAsAReaderCountsThem) {
    const std::string decomposedE = "e\xCC\x82\xCC\x81";  // e + circumflex + acute
    EXPECT_EQ(UnicodeFold::Compose(decomposedE), "ế");
    EXPECT_EQ(UnicodeFold::Compose("Nguye\xCC\x82\xCC\x83n"), "Nguyễn");
    EXPECT_EQ(UnicodeFold::Compose("Nguyễn"), "Nguyễn");
    struct Case {
        std::string text;
        int letters;
    };
    const Case cases[] = {
        {"", 0},
        {"Minh", 4},
        {"Nguyễn", 6},                            // precomposed: 6 code points, 9 bytes
        {"Nguy" + decomposedE + "n", 6},          // "ế" typed as three code points
        {"Đặng Thị Ánh", 12},                     // spaces count
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},  // thumbs up + skin tone
        {"日本語", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeFold::CountGraphemes(c.text), c.letters) << c.text;
}

}  // namespace
}  // namespace engine
