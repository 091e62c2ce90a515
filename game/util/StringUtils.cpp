#include "game/util/StringUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/services/UnicodeFold.h"

namespace brindle {
namespace {

// The precomposed Vietnamese letters, lower case then capitals, with their base letters.
// All are single code points in U+00C0..U+1EF9 (two or three bytes of UTF-8).
struct FoldRow {
    char base;
    const char* letters;
};
constexpr FoldRow kRows[] = {
    {'a', "áàảãạâấầẩẫậăắằẳẵặ"},
    {'d', "đ"},
    {'e', "éèẻẽẹêếềểễệ"},
    {'i', "íìỉĩị"},
    {'o', "óòỏõọôốồổỗộơớờởỡợ"},
    {'u', "úùủũụưứừửữự"},
    {'y', "ýỳỷỹỵ"},
    {'A', "ÁÀẢÃẠÂẤẦẨẪẬĂẮẰẲẴẶ"},
    {'D', "Đ"},
    {'E', "ÉÈẺẼẸÊẾỀỂỄỆ"},
    {'I', "ÍÌỈĨỊ"},
    {'O', "ÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢ"},
    {'U', "ÚÙỦŨỤƯỨỪỬỮỰ"},
    {'Y', "ÝỲỶỸỴ"},
};

// Decodes one 2- or 3-byte UTF-8 sequence at s[i]; 0 when it is not one.
char32_t Decode(std::string_view s, size_t i, size_t* len) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    auto cont = [&](size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if ((c & 0xE0) == 0xC0 && c >= 0xC2 && cont(1)) {
        *len = 2;
        return (char32_t(c & 0x1F) << 6) | (b(1) & 0x3F);
    }
    if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        if (cp < 0x800) return 0;  // overlong
        *len = 3;
        return cp;
    }
    return 0;
}

using Table = std::array<std::pair<char32_t, char>, 134>;

Table BuildTable() {
    Table t{};
    size_t n = 0;
    for (const auto& row : kRows) {
        std::string_view letters(row.letters);
        for (size_t i = 0; i < letters.size();) {
            size_t len = 1;
            char32_t cp = Decode(letters, i, &len);
            t[n++] = {cp, row.base};
            i += len;
        }
    }
    std::sort(t.begin(), t.end());
    return t;
}

const Table& FoldTable() {
    static const Table table = BuildTable();
    return table;
}

}  // namespace

std::string StringUtils::ConvertStringToUnUnicode(std::string_view text) {
    const Table& table = FoldTable();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        char32_t cp = static_cast<unsigned char>(text[i]) >= 0xC0 ? Decode(text, i, &len) : 0;
        if (cp) {
            auto it =
                std::lower_bound(table.begin(), table.end(), std::pair<char32_t, char>{cp, 0});
            if (it != table.end() && it->first == cp) {
                out.push_back(it->second);
                i += len;
                continue;
            }
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

std::string StringUtils::convertToUnSign3(std::string_view s) {
    return engine::UnicodeFold::RemoveDiacritics(s);
}

std::string StringUtils::CleanTypedText(std::string_view text) {
    // Controls out first (their bytes never occur inside a longer UTF-8 sequence), so a mark
    // that followed one still joins its letter.
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) continue;  // C0 controls and DEL
        // C1 controls (U+0080-U+009F) are 0xC2 0x80-0x9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        kept += static_cast<char>(c);
    }
    const std::string out = engine::UnicodeFold::Compose(kept);
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

int StringUtils::CountCharacters(std::string_view text) {
    return engine::UnicodeFold::CountGraphemes(text);
}

}  // namespace brindle
