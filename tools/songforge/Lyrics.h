#pragma once
// The words the singers sing: Vietnamese lyrics split into syllables, and each syllable read as
// the sounds the singer makes of it (the onset consonant, the vowel, a glide and the coda).
#include <string>
#include <vector>

namespace songforge {

// Sounds of one syllable for the singer.
//   consonant: 0 (a vowel onset), 'b' 'd' 'g' 'k' 'p' 't' (stops), 'T' (aspirated t), 'c' (ch, tr),
//              's' (s, x), 'f' (ph), 'h', 'x' (kh), 'v' (v, d, gi, r), 'm' 'n' 'l', 'N' (ng), 'J'
//              (nh)
//   vowel, glide: 'a', 'e' (ê), 'E' (e), 'i', 'o' (ô), 'O' (o), 'u', 'y' (ơ, â), 'w' (ư); glide 0
//              when the vowel holds
//   coda: 0, 'm', 'n', 'N' (ng, nh), 't' (a stop: t, c, ch, p)
struct SyllableSound {
    std::string text;  // the syllable as written, lower case
    char consonant = 0;
    char vowel = 'a';
    char glide = 0;
    char coda = 0;
};

// Reads one written syllable ("nắng", "Nguyễn", "ơi"); false when it holds no vowel.
bool ParseSyllable(const std::string& word, SyllableSound& out);
// Splits a lyric line into its syllables (spaces and punctuation separate them); a word that is
// no syllable is left out, and the first such word goes to `unread` when it is given.
std::vector<SyllableSound> LyricSyllables(const std::string& line, std::string* unread = nullptr);

}  // namespace songforge
