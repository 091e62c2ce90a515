/*
 * Turns written Vietnamese into the sound codes the singer uses. A line is cut into words at
 * separator bytes. Each word is decoded from UTF-8 and folded to a string with one byte per
 * letter, dropping tone and case. That string is read left to right as an initial consonant, a run
 * of vowels and a final. Letter codes and sound codes are both plain chars but form two different
 * alphabets, and VowelSound is the step between them for vowels.
 */
#include "tools/songforge/Lyrics.h"

#include <cstdint>
#include <utility>

namespace songforge {
namespace {

// Decodes UTF-8 into code points; invalid bytes are skipped.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length; a stray continuation byte (10xxxxxx)
        // gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string also steps one byte, so the loop moves
        // forward on bad input too.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For ă (C4 83) the mask is 0x1F, leaving 4, and
        // the next byte makes it 4 * 64 + 3 = 0x103.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Each Vietnamese letter family (all tones, both cases) and the one-byte letter it reads as:
// A = ă, Q = â, F = ê, P = ô, R = ơ, W = ư, D = đ.
const std::pair<const char*, char> FAMILIES[] = {
    {"aáàảãạAÁÀẢÃẠ", 'a'}, {"ăắằẳẵặĂẮẰẲẴẶ", 'A'}, {"âấầẩẫậÂẤẦẨẪẬ", 'Q'}, {"eéèẻẽẹEÉÈẺẼẸ", 'e'},
    {"êếềểễệÊẾỀỂỄỆ", 'F'}, {"iíìỉĩịIÍÌỈĨỊ", 'i'}, {"oóòỏõọOÓÒỎÕỌ", 'o'}, {"ôốồổỗộÔỐỒỔỖỘ", 'P'},
    {"ơớờởỡợƠỚỜỞỠỢ", 'R'}, {"uúùủũụUÚÙỦŨỤ", 'u'}, {"ưứừửữựƯỨỪỬỮỰ", 'W'}, {"yýỳỷỹỵYÝỲỶỸỴ", 'y'},
    {"đĐ", 'D'},
};

// ASCII capitals are lowered before the table is consulted, so the capital codes stay free for the
// special letters: 'D' gives 'd', while đ gives 'D'. The result is 0 for a code point in no
// family, and ParseSyllable drops it.
char Letter(char32_t cp) {
    if (cp < 0x80) {
        const char c = static_cast<char>(cp);
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
        return c;
    }
    for (const auto& [family, letter] : FAMILIES)
        for (char32_t f : Decode(family))
            if (f == cp) return letter;
    return 0;
}

bool IsVowelLetter(char c) {
    switch (c) {
        case 'a':
        case 'A':
        case 'Q':
        case 'e':
        case 'F':
        case 'i':
        case 'o':
        case 'P':
        case 'R':
        case 'u':
        case 'W':
        case 'y':
            return true;
        default:
            return false;
    }
}

// Apply this once per letter, because the outputs are also valid inputs: ê is letter 'F' and sound
// 'e', and a second call would turn that into 'E'.
char VowelSound(char c) {
    switch (c) {
        case 'Q':
        case 'R':
            return 'y';
        case 'e':
            return 'E';
        case 'F':
            return 'e';
        case 'y':
            return 'i';
        case 'o':
            return 'O';
        case 'P':
            return 'o';
        case 'W':
            return 'w';
        case 'A':
            return 'a';
        default:
            return c;
    }
}

// Initial consonants, longest first, and the sound each starts the syllable with.
const std::pair<const char*, char> INITIALS[] = {
    {"ngh", 'N'}, {"ng", 'N'}, {"nh", 'J'}, {"ch", 'c'}, {"tr", 'c'}, {"gh", 'g'}, {"gi", 'v'},
    {"kh", 'x'},  {"ph", 'f'}, {"th", 'T'}, {"qu", 'k'}, {"b", 'b'},  {"c", 'k'},  {"k", 'k'},
    {"d", 'v'},   {"r", 'v'},  {"v", 'v'},  {"D", 'd'},  {"g", 'g'},  {"h", 'h'},  {"l", 'l'},
    {"m", 'm'},   {"n", 'n'},  {"p", 'p'},  {"s", 's'},  {"x", 's'},  {"t", 't'},
};

}  // namespace

// "Nguyễn" folds to "nguyFn": "ng" gives consonant 'N', the vowel run is "uyF", the leading u is
// dropped as a glide, and the result is vowel 'i', glide 'e', coda 'n'.
bool ParseSyllable(const std::string& word, SyllableSound& out) {
    std::string w;  // one byte per letter
    for (char32_t cp : Decode(word))
        if (char c = Letter(cp)) w.push_back(c);
    out = SyllableSound{};
    out.text = word;
    size_t pos = 0;
    for (const auto& [spelling, sound] : INITIALS) {
        const std::string s = spelling;
        // The first match wins, so "ngh" must stand before "ng" and "ng" before "n". A word
        // shorter than the spelling compares unequal.
        if (w.compare(0, s.size(), s) == 0) {
            out.consonant = sound;
            pos = s.size();
            break;
        }
    }
    // "gìn", "gì": the i after g is the vowel itself.
    if (w.compare(0, 2, "gi") == 0 && (pos >= w.size() || !IsVowelLetter(w[pos]))) pos = 1;
    std::string nucleus;
    while (pos < w.size() && IsVowelLetter(w[pos])) nucleus.push_back(w[pos++]);
    if (nucleus.empty()) return false;
    const std::string final = w.substr(pos);
    // A leading o or u before the vowel is a glide onto it (hoa, khoẻ, thuỷ, xuân).
    if (nucleus.size() >= 2 &&
        ((nucleus[0] == 'o' && (nucleus[1] == 'a' || nucleus[1] == 'A' || nucleus[1] == 'e')) ||
         (nucleus[0] == 'u' && (nucleus[1] == 'F' || nucleus[1] == 'y' || nucleus[1] == 'Q'))))
        nucleus.erase(0, 1);
    out.vowel = VowelSound(nucleus[0]);
    if (nucleus.size() > 1) {
        // Only the first and last vowels are kept: in "người" the run "WRi" gives vowel 'w' and
        // glide 'i'.
        const char g = VowelSound(nucleus.back());
        out.glide = g == out.vowel ? 0 : g;
    }
    if (final == "m")
        out.coda = 'm';
    else if (final == "n")
        out.coda = 'n';
    else if (final == "ng" || final == "nh")
        out.coda = 'N';
    else if (final == "c" || final == "ch" || final == "p" || final == "t")
        out.coda = 't';
    return true;
}

std::vector<SyllableSound> LyricSyllables(const std::string& line, std::string* unread) {
    std::vector<SyllableSound> out;
    std::string word;
    // Runs at each separator and once more after the loop for the last word. Neighbouring
    // separators leave an empty word, which is ignored.
    auto flush = [&] {
        SyllableSound s;
        if (!word.empty() && ParseSyllable(word, s))
            out.push_back(s);
        else if (!word.empty() && unread && unread->empty())
            *unread = word;
        word.clear();
    };
    for (char c : line) {
        // The separators are ASCII, which never occurs inside a multi-byte UTF-8 letter, so
        // splitting by bytes cannot cut a letter in half.
        const bool sep = c == ' ' || c == ',' || c == '.' || c == '!' || c == '?' || c == ';' ||
                         c == ':' || c == '-' || c == '\t';
        if (sep)
            flush();
        else
            word.push_back(c);
    }
    flush();
    return out;
}

}  // namespace songforge
